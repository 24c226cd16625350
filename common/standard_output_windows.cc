/*
 * Passes text straight to the handle behind descriptor 1 and reports Windows error codes, not
 * errno values. A descriptor found closed at the start makes both the write and the close fail.
 */
#include <io.h>
#include <windows.h>

#include "common/standard_output.h"

namespace zorbi {
namespace {

bool closed_at_start = false;

HANDLE StandardOutputHandle() { return reinterpret_cast<HANDLE>(_get_osfhandle(1)); }

}  // namespace

void NoteStandardOutputAtStart() {
  const intptr_t handle = _get_osfhandle(1);
  closed_at_start = handle == -1 || handle == -2;  // -2: no handle behind it
}

int WriteStandardOutput(std::string_view text) {
  if (closed_at_start) return ERROR_INVALID_HANDLE;
  while (!text.empty()) {
    DWORD written = 0;
    // At most 1 MiB goes out in a call, which also keeps the size within a DWORD: 2.5 MiB is
    // passed as 1, 1 and 0.5.
    const DWORD size = text.size() > 1 << 20 ? 1 << 20 : static_cast<DWORD>(text.size());
    if (!WriteFile(StandardOutputHandle(), text.data(), size, &written, nullptr))
      return static_cast<int>(GetLastError());
    if (written == 0) return ERROR_DISK_FULL;
    text.remove_prefix(written);
  }
  return 0;
}

// The C library's close reports through errno, which is no Windows error code, so one fixed code
// stands for its failures.
int CloseStandardOutput() {
  if (closed_at_start) return ERROR_INVALID_HANDLE;
  // WriteFile has passed every byte to the host: nothing is buffered here.
  if (_close(1) != 0) return ERROR_INVALID_HANDLE;
  return 0;
}

}  // namespace zorbi
