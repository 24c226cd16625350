/*
 * Turns the text of a scale into steps with falling percentages, and gives a score the mark of the
 * first step it reaches. That search works only because the parse refuses steps out of order.
 */
#include "class/mark_scale.h"

namespace zorbi {

bool MarkScale::FromText(std::string_view text, MarkScale* scale, std::string* why) {
  MarkScale made;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view step = text.substr(0, comma);
    // Without a comma left, the whole rest is taken; a comma at the very end adds no step.
    text.remove_prefix(std::min(comma + 1, text.size()));
    const std::size_t colon = step.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      *why = std::string("\"").append(step).append("\" is not MARK:PERCENT");
      return false;
    }
    const std::string_view digits = step.substr(colon + 1);
    int percent = 0;
    // Three digits at most, so the sum below cannot overflow an int.
    bool number = !digits.empty() && digits.size() <= 3;
    for (char c : digits) {
      number = number && c >= '0' && c <= '9';
      if (number) percent = percent * 10 + (c - '0');
    }
    if (!number || percent > 100) {
      *why = std::string("\"").append(step).append("\": the percentage is not a whole number from 0 to 100");
      return false;
    }
    if (!made.steps_.empty() && percent >= made.steps_.back().lowest_percent) {
      *why = std::string("\"").append(step).append("\": the percentages must fall from step to step");
      return false;
    }
    made.steps_.push_back({std::string(step.substr(0, colon)), percent});
  }
  if (!made.steps_.empty() && made.steps_.back().lowest_percent != 0) {
    *why = "the last step must be from 0 %, so that every score has a mark";
    return false;
  }
  *scale = std::move(made);
  return true;
}

// With "1:90,2:75,3:0", 7 of 9 fails the first step (700 < 810) and passes the second (700 >=
// 675), so the mark is "2".
std::string MarkScale::MarkOf(int accepted, int total) const {
  if (total <= 0) return {};
  // accepted / total >= p / 100, in integers: no rounding decides a mark.
  for (const Step& step : steps_)
    if (100LL * accepted >= static_cast<long long>(step.lowest_percent) * total) return step.mark;
  return {};
}

}  // namespace zorbi
