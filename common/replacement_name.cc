/*
 * Makes temporary names and later recognises them by their shape alone, so that a leftover of
 * another process is found too.
 */
#include "common/replacement_name.h"

#include <atomic>
#include <cstdint>

#include "common/platform.h"

namespace zorbi {
namespace {

constexpr std::string_view kSuffix = ".new";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string ReplacementName(std::string_view name) {
  // Atomic, so that threads asking at once get different numbers; the first is 1.
  static std::atomic<std::uint64_t> counter{0};
  static const std::string process = std::to_string(ProcessId());
  return std::string(name) + "." + process + "-" + std::to_string(++counter) + std::string(kSuffix);
}

bool IsReplacementName(std::string_view name) {
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  // The last dot counts, as the name may hold dots itself: a.txt.412-3.new is cut to a.txt.412-3,
  // whose stamp is 412-3.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view stamp = name.substr(dot + 1);
  const std::size_t dash = stamp.find('-');
  return dash != std::string_view::npos && AllDigits(stamp.substr(0, dash)) && AllDigits(stamp.substr(dash + 1));
}

}  // namespace zorbi
