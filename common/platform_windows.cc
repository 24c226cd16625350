// The host's services on Windows (built with MinGW-w64). Files go through the
// Win32 handles themselves, so no C library translates a line end or stops
// at a Ctrl-Z. Text is UTF-8 inside and UTF-16 at the system's wide calls
// (paths, error texts, typed keys); no call depends on the system's code page.
#include "common/platform.h"

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <fcntl.h>
#include <io.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/failure_stop.h"
#include "common/utf16_windows.h"
#include "common/write_all.h"

namespace zorbi {

namespace {

// Standard input, output and error carry bytes as they are: the failure line
// ends with CR LF and is not to become CR CR LF, piped input is not cut at a
// Ctrl-Z. Set before main, as every program reaches this file.
const bool kStandardStreamsBinary = [] {
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  return true;
}();

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// ---- Files ----

namespace {

HANDLE Handle(HostFile file) { return reinterpret_cast<HANDLE>(file); }

// Other programs may read and write a file while it is open here, as on
// POSIX; the collections are guarded by a lock of their own.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags, HostFile* file) {
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *file = kNoFile;
    return static_cast<int>(GetLastError());
  }
  *file = reinterpret_cast<HostFile>(handle);
  return 0;
}

int LastError() { return static_cast<int>(GetLastError()); }

// The file's position, to be put back after a call that moves it where the
// POSIX call does not.
int Position(HostFile file, LARGE_INTEGER* position) {
  LARGE_INTEGER zero{};
  return SetFilePointerEx(Handle(file), zero, position, FILE_CURRENT) ? 0 : LastError();
}

int SetPosition(HostFile file, std::int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(Handle(file), to, nullptr, FILE_BEGIN) ? 0 : LastError();
}

bool IsDiskFile(HostFile file) { return GetFileType(Handle(file)) == FILE_TYPE_DISK; }

// The largest piece handed to one ReadFile or WriteFile.
constexpr std::size_t kLargestTransfer = 1 << 30;

}  // namespace

int OpenFileForReading(const std::string& path, HostFile* file) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory is refused with
  // ERROR_ACCESS_DENIED, as on POSIX.
  return Open(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, file);
}

namespace {

// Opens the reparse point itself, not what it leads to, so that a symbolic
// link (or a junction) in the file's place is seen and refused before
// anything is read or emptied through it.
int OpenRefusingReparsePoint(const std::string& path, DWORD access, DWORD disposition, HostFile* file) {
  if (int error = Open(path, access, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, file)) {
    return error;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(Handle(*file), &information)) return LastError();
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(Handle(*file));
    *file = kNoFile;
    return kErrorSymbolicLink;
  }
  return 0;
}

// Closes `*file` and refuses it when it is no regular file (a device, a
// pipe, a folder, a reparse point) or, with `one_name`, a file of more than
// one name; `identity` (may be null) receives which file it is.
int RefuseUnlessRegularFile(HostFile* file, FileIdentity* identity, bool one_name) {
  int refusal = 0;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(Handle(*file)) != FILE_TYPE_DISK) {
    refusal = kErrorNotRegularFile;
  } else if (!GetFileInformationByHandle(Handle(*file), &information)) {
    return LastError();  // the caller stops; the process's end closes it
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    refusal = kErrorSymbolicLink;
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    refusal = kErrorNotRegularFile;
  } else if (one_name && information.nNumberOfLinks > 1) {
    refusal = kErrorHardLink;
  }
  if (refusal != 0) {
    CloseHandle(Handle(*file));
    *file = kNoFile;
    return refusal;
  }
  if (identity != nullptr) {
    identity->device = information.dwVolumeSerialNumber;
    identity->inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    identity->links = information.nNumberOfLinks;
    identity->length = static_cast<std::int64_t>((static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                                                 information.nFileSizeLow);
  }
  return 0;
}

}  // namespace

int OpenFileForReadingRefusingLink(const std::string& path, HostFile* file) {
  // A directory is refused as in OpenFileForReading.
  return OpenRefusingReparsePoint(path, GENERIC_READ, OPEN_EXISTING, file);
}

int CreateFileForWriting(const std::string& path, HostFile* file) {
  return Open(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, file);
}

int CreateFileRefusingLink(const std::string& path, HostFile* file) {
  if (int error = Open(path, GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, file)) {
    return error;
  }
  // Emptied only once it is known to be a regular file of one name.
  if (int error = RefuseUnlessRegularFile(file, nullptr, true)) return error;
  if (!SetEndOfFile(Handle(*file))) return LastError();  // the position is 0: emptied
  return 0;
}

int OpenFileForAppending(const std::string& path, HostFile* file,
                         const std::function<void(std::uint64_t holder)>& on_wait) {
  // An existing file is opened as it is; only a missing one is created, and
  // never emptied, so a file another run has just made keeps its content.
  // A file that exists but would not open (a fault of the device, a file
  // that may be written but not read) is never made anew.
  int error = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, file);
  if (error == ERROR_FILE_NOT_FOUND) {
    error = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, file);
  }
  if (error != 0) return error;
  // An exclusive lock on every byte the file has or will have, waited for,
  // held until CloseFile. Network folders pass it on to their server.
  return LockFile(*file, LockMode::kExclusive, on_wait);
}

int RenameFileOver(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : LastError();
}

int ReadFromFile(HostFile file, void* buffer, std::size_t size, std::size_t* got) {
  DWORD n = 0;
  *got = 0;
  DWORD piece = static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
  if (!ReadFile(Handle(file), buffer, piece, &n, nullptr)) {
    DWORD error = GetLastError();
    // The writer of a pipe has closed it: the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return static_cast<int>(error);
  }
  *got = n;
  return 0;
}

int ReadFromFileAt(HostFile file, std::int64_t offset, void* buffer, std::size_t size, std::size_t* got) {
  LARGE_INTEGER before;
  if (int error = Position(file, &before)) return error;
  if (int error = SetPosition(file, offset)) return error;
  char* bytes = static_cast<char*>(buffer);
  *got = 0;
  while (*got < size) {
    std::size_t n;
    if (int error = ReadFromFile(file, bytes + *got, size - *got, &n)) return error;
    if (n == 0) break;
    *got += n;
  }
  return SetPosition(file, before.QuadPart);
}

int WriteToFile(HostFile file, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    DWORD piece = static_cast<DWORD>(size - done < kLargestTransfer ? size - done : kLargestTransfer);
    if (!WriteFile(Handle(file), bytes + done, piece, &n, nullptr)) return LastError();
    if (n == 0) return ERROR_DISK_FULL;
    done += n;
  }
  return 0;
}

int FileLength(HostFile file, std::int64_t* length) {
  *length = 0;
  if (!IsDiskFile(file)) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle(file), &size)) return LastError();
  *length = size.QuadPart;
  return 0;
}

int TruncateFile(HostFile file, std::int64_t length) {
  if (!IsDiskFile(file)) return 0;
  // SetEndOfFile cuts at the position; the position is put back after, as
  // ftruncate leaves it.
  LARGE_INTEGER before;
  if (int error = Position(file, &before)) return error;
  if (int error = SetPosition(file, length)) return error;
  if (!SetEndOfFile(Handle(file))) return LastError();
  return SetPosition(file, before.QuadPart);
}

int SeekFileToEnd(HostFile file) {
  // A pipe or a console has no position: writing goes on where it is.
  if (!IsDiskFile(file)) return 0;
  LARGE_INTEGER zero{};
  return SetFilePointerEx(Handle(file), zero, nullptr, FILE_END) ? 0 : LastError();
}

int FlushFileToDisk(HostFile file) {
  if (!IsDiskFile(file)) return 0;
  return FlushFileBuffers(Handle(file)) ? 0 : LastError();
}

int CloseFile(HostFile file) {
  // The lock of OpenFileForAppending ends here and now: left to the close,
  // the system may end it only some time later. A file without one says
  // ERROR_NOT_LOCKED, which is no failure.
  OVERLAPPED from_start{};
  UnlockFileEx(Handle(file), 0, MAXDWORD, MAXDWORD, &from_start);
  return CloseHandle(Handle(file)) ? 0 : LastError();
}

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

PathStatus StatusOfPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path host_path(WideFromUtf8(path));
  const std::filesystem::file_status status = std::filesystem::symlink_status(host_path, error);
  if (std::filesystem::is_symlink(status)) return {PathKind::kSymbolicLink, 0};
  if (std::filesystem::is_directory(status)) return {PathKind::kFolder, 0};
  if (std::filesystem::is_regular_file(status)) {
    const std::uintmax_t length = std::filesystem::file_size(host_path, error);
    return {PathKind::kRegular, error ? 0 : static_cast<std::int64_t>(length)};
  }
  return std::filesystem::exists(status) ? PathStatus{PathKind::kOther, 0} : PathStatus{};
}

namespace {

// The console's output settings from before the program changed them, put
// back when it ends. The code page belongs to the console, which the shell
// that started the program shares: left at UTF-8, its own output would show
// wrong afterwards.
struct ConsoleOutputState {
  UINT saved_code_page = 0;
  HANDLE screens[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};  // standard output and error
  DWORD saved_modes[2] = {0, 0};
  volatile LONG changed = 0;
};
ConsoleOutputState console_output;

void RestoreConsoleOutput() {
  if (InterlockedExchange(&console_output.changed, 0) == 0) return;
  for (int i = 0; i < 2; ++i) {
    if (console_output.screens[i] != INVALID_HANDLE_VALUE)
      SetConsoleMode(console_output.screens[i], console_output.saved_modes[i]);
  }
  SetConsoleOutputCP(console_output.saved_code_page);
}

// Ctrl-C, Ctrl-Break, a closed window, when no handler of the program's own
// takes them: the console is put back, and the system ends the program.
BOOL WINAPI OnConsoleOutputControl(DWORD) {
  RestoreConsoleOutput();
  return FALSE;
}

// The programs write UTF-8 and mark with the terminal's escape sequences, as
// on Linux: a console behind standard output or error is switched to both.
void TakeUpConsoleOutput() {
  // Once: a second call would take the switched settings for the old ones.
  static bool taken_up = false;
  if (taken_up) return;
  taken_up = true;
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    HANDLE screen = HandleOf(i + 1);
    if (!IsConsoleHandle(screen)) continue;
    GetConsoleMode(screen, &console_output.saved_modes[i]);
    console_output.screens[i] = screen;
    any = true;
  }
  if (!any) return;
  console_output.saved_code_page = GetConsoleOutputCP();
  // Every way out puts it back: the end of main and exit through atexit,
  // EndProgramAtOnce itself, an interrupt through the control handler.
  std::atexit(RestoreConsoleOutput);
  SetConsoleCtrlHandler(OnConsoleOutputControl, TRUE);
  console_output.changed = 1;
  SetConsoleOutputCP(CP_UTF8);
  for (int i = 0; i < 2; ++i) {
    if (console_output.screens[i] == INVALID_HANDLE_VALUE) continue;
    SetConsoleMode(console_output.screens[i],
                   console_output.saved_modes[i] | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

bool standard_output_closed = false;
}  // namespace

void EnsureStandardStreams() {
  for (int fd : {0, 1, 2}) {
    if (_get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2) continue;  // -2: no handle behind it
    if (fd == 1) standard_output_closed = true;
    int null_device = _open("NUL", fd == 0 ? _O_RDONLY | _O_BINARY : _O_WRONLY | _O_BINARY);
    if (null_device >= 0 && null_device != fd) {
      _dup2(null_device, fd);
      _close(null_device);
    }
    _setmode(fd, _O_BINARY);
  }
  TakeUpConsoleOutput();
}

void EndProgramAtOnce(int code) {
  RestoreConsoleOutput();
  ::_exit(code);
}

int StandardOutput(HostFile* file) {
  if (standard_output_closed) {
    *file = kNoFile;
    return ERROR_INVALID_HANDLE;
  }
  *file = reinterpret_cast<HostFile>(HandleOf(1));
  return 0;
}

std::string HostErrorText(int error) {
  switch (error) {
    case kErrorSymbolicLink: return "a symbolic link; nothing is written through it";
    case kErrorNotRegularFile: return "no regular file (a FIFO, a device or a folder); not opened";
    case kErrorHardLink: return "a file of more than one name (a hard link); nothing is written through it";
    case kErrorInterrupted: return "interrupted";
    default: break;
  }
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words =
      length > 0 ? Utf8FromWide(std::wstring_view(text, length)) : "Windows error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  // The system's sentence ends in a full stop and a line end; the line
  // around it has its own.
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' ' || words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

// ---- Files that someone else may have put there, and the class's store ----

namespace {

// A folder held open: its path, to which the names in it are joined, and a
// handle of it that keeps it from being renamed or removed meanwhile (no
// FILE_SHARE_DELETE), so that the path names the folder that was opened.
struct HeldFolder {
  std::wstring path;
  HANDLE handle;
};

HeldFolder* Held(HostFolder folder) { return reinterpret_cast<HeldFolder*>(folder); }

std::wstring PathIn(HostFolder folder, const std::string& name) {
  if (folder == kNoFolder) return WideFromUtf8(name);
  std::wstring path = Held(folder)->path;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + WideFromUtf8(name);
}

int OpenWide(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags, HostFile* file) {
  HANDLE handle = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *file = kNoFile;
    return LastError();
  }
  *file = reinterpret_cast<HostFile>(handle);
  return 0;
}

// Attributes without following a reparse point at the end of the path.
DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

int IdentityOfFile(HostFile file, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(Handle(file), &information)) return LastError();
  identity->device = information.dwVolumeSerialNumber;
  identity->inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  identity->links = information.nNumberOfLinks;
  identity->length = static_cast<std::int64_t>((static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                                               information.nFileSizeLow);
  return 0;
}

int OpenFolder(const std::string& path, HostFolder* folder) { return OpenFolder(kNoFolder, path, folder); }

int OpenFolder(HostFolder in, const std::string& name, HostFolder* folder) {
  *folder = kNoFolder;
  const std::wstring wide = PathIn(in, name);
  HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION information;
  int error = 0;
  if (!GetFileInformationByHandle(handle, &information)) {
    error = LastError();
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = kErrorSymbolicLink;
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = kErrorNotRegularFile;
  }
  if (error != 0) {
    CloseHandle(handle);
    return error;
  }
  *folder = reinterpret_cast<HostFolder>(new HeldFolder{wide, handle});
  return 0;
}

int CloseFolder(HostFolder folder) {
  HeldFolder* held = Held(folder);
  const int error = CloseHandle(held->handle) ? 0 : LastError();
  delete held;
  return error;
}

int OpenRegularFileForReading(HostFolder folder, const std::string& name, HostFile* file, FileIdentity* identity) {
  const std::wstring path = PathIn(folder, name);
  // The reparse point itself is opened, never what it leads to; opening a
  // device or a pipe does not wait on Windows, and what was opened is
  // looked at before anything is read.
  int error = OpenWide(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, file);
  if (error == ERROR_ACCESS_DENIED) {
    // A folder is refused as access denied when it is opened as a file.
    const DWORD attributes = AttributesOf(path);
    if (IsReparsePoint(attributes)) return kErrorSymbolicLink;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return kErrorNotRegularFile;
    }
  }
  if (error != 0) return error;
  error = RefuseUnlessRegularFile(file, identity, false);
  if (error != 0 && *file != kNoFile) {
    CloseHandle(Handle(*file));
    *file = kNoFile;
  }
  return error;
}

int CreateNewFile(HostFolder folder, const std::string& name, HostFile* file) {
  // CREATE_NEW fails on any name that is there, a link to nowhere included.
  return OpenWide(PathIn(folder, name), GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                  file);
}

PathStatus StatusInFolder(HostFolder folder, const std::string& name) {
  return StatusOfPath(folder == kNoFolder ? name : Utf8FromWide(PathIn(folder, name)));
}

int RenameInFolder(HostFolder folder, const std::string& from, const std::string& to) {
  return MoveFileExW(PathIn(folder, from).c_str(), PathIn(folder, to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0
                                                                                                         : LastError();
}

int RemoveFile(HostFolder folder, const std::string& name) {
  if (DeleteFileW(PathIn(folder, name).c_str())) return 0;
  const int error = LastError();
  return error == ERROR_FILE_NOT_FOUND ? 0 : error;
}

int MoveInFolder(HostFolder folder, const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING, which folders do not take: an existing `to` fails.
  return MoveFileExW(PathIn(folder, from).c_str(), PathIn(folder, to).c_str(), 0) ? 0 : LastError();
}

int MakeFolder(HostFolder folder, const std::string& name) {
  const std::wstring path = PathIn(folder, name);
  if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const int error = LastError();
  const DWORD attributes = AttributesOf(path);
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsReparsePoint(attributes)) {
    return 0;
  }
  return error;
}

namespace {

int ListWide(std::wstring path, std::vector<FolderEntry>* entries) {
  entries->clear();
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const int error = LastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;  // a folder without even "." (a drive's root)
  }
  int error = 0;
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    PathKind kind = PathKind::kRegular;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      kind = PathKind::kSymbolicLink;  // every reparse point is refused as a link is
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      kind = PathKind::kFolder;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
      kind = PathKind::kOther;
    }
    entries->push_back({Utf8FromWide(name), kind});
  } while (FindNextFileW(search, &found));
  error = LastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

}  // namespace

int ListFolder(const std::string& path, std::vector<FolderEntry>* entries) { return ListWide(WideFromUtf8(path), entries); }

int ListFolder(HostFolder folder, std::vector<FolderEntry>* entries) { return ListWide(Held(folder)->path, entries); }

std::uint64_t ProcessId() { return GetCurrentProcessId(); }

// ---- Locks and deferred interrupts ----

namespace {

volatile LONG interrupt_requested = 0;
volatile LONG interrupts_deferred = 0;

// Tries the lock once; true when it is had, else `*error` is 0 while another
// program holds it, or the host's error.
bool TryLock(HostFile file, LockMode mode, int* error) {
  OVERLAPPED from_start{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(Handle(file), flags, 0, MAXDWORD, MAXDWORD, &from_start)) return true;
  const DWORD last = GetLastError();
  *error = last == ERROR_LOCK_VIOLATION || last == ERROR_IO_PENDING ? 0 : static_cast<int>(last);
  return false;
}

// Runs in a thread of its own, for Ctrl-C, Ctrl-Break and the console's
// close. A closed console ends the program once this handler returns, so
// the handler holds it for the time the system grants: the program reaches
// its next safe point meanwhile and ends there.
BOOL WINAPI OnDeferredControl(DWORD event) {
  InterlockedExchange(&interrupt_requested, 1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

}  // namespace

int LockFile(HostFile file, LockMode mode, const std::function<void(std::uint64_t holder)>& on_wait) {
  // The wait is a row of tries rather than one waiting LockFileEx, which
  // nothing would end when an interrupt comes: 1 ms apart for the first
  // moment, then 20 ms apart. The host does not say who holds a lock.
  const auto patience_ends = std::chrono::steady_clock::now() + kLockPatience;
  bool announced = false;
  for (;;) {
    if (interrupts_deferred != 0 && interrupt_requested != 0) return kErrorInterrupted;
    int error = 0;
    if (TryLock(file, mode, &error)) return 0;
    if (error != 0) return error;
    const bool patient = std::chrono::steady_clock::now() < patience_ends;
    if (!patient && !announced) {
      announced = true;
      if (on_wait) on_wait(0);
    }
    Sleep(patient ? 1 : 20);
  }
}

int UnlockFile(HostFile file) {
  OVERLAPPED from_start{};
  return UnlockFileEx(Handle(file), 0, MAXDWORD, MAXDWORD, &from_start) ? 0 : LastError();
}

void DeferInterrupts() {
  InterlockedExchange(&interrupts_deferred, 1);
  SetConsoleCtrlHandler(OnDeferredControl, TRUE);
}

bool InterruptRequested() { return interrupt_requested != 0; }

// ---- Console ----

namespace {

constexpr char kCtrlC = 0x03;

// The raw keyboard's console as it was before, for the control handler.
struct KeyboardState {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE screen = INVALID_HANDLE_VALUE;
  DWORD saved_input_mode = 0;
  DWORD saved_screen_mode = 0;
  bool screen_is_console = false;
  volatile LONG modes_changed = 0;
  int screen_fd = -1;
  std::string_view interrupt_echo;
};
KeyboardState keyboard;

void RestoreKeyboardModes() {
  if (InterlockedExchange(&keyboard.modes_changed, 0) == 0) return;
  SetConsoleMode(keyboard.input, keyboard.saved_input_mode);
  if (keyboard.screen_is_console) SetConsoleMode(keyboard.screen, keyboard.saved_screen_mode);
}

[[noreturn]] void EndKeyboardInterrupted() {
  if (keyboard.screen_fd >= 0) WriteAll(keyboard.screen_fd, keyboard.interrupt_echo);
  RestoreKeyboardModes();
  EndProgramAtOnce(kUserInterrupt);
}

// Runs in a thread of its own. Ctrl-C reaches the program as a key while the
// keyboard is raw, so an interrupt here is Ctrl-Break or one sent from
// outside; a logoff puts the modes back and lets the system end the program.
BOOL WINAPI OnKeyboardControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) EndKeyboardInterrupted();
  RestoreKeyboardModes();
  // A closed console ends the prompt as an interrupt does, with nothing
  // written and no screen left to echo on.
  if (event == CTRL_CLOSE_EVENT) EndProgramAtOnce(kUserInterrupt);
  return FALSE;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Milliseconds left until `deadline`, for WaitForSingleObject.
DWORD MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
}

// Bytes of key presses that have been read from the console but not yet
// handed out: one key may stand for several bytes (a repeated key, the UTF-8
// of a character beyond ASCII).
std::string pending_keys;
// A character beyond U+FFFF arrives as two key events, its surrogates; the
// first waits here for the second.
wchar_t pending_high_surrogate = 0;

}  // namespace

bool IsTerminal(int fd) { return IsConsoleHandle(HandleOf(fd)); }

InputOutcome ReadInputByte(int fd, char& byte) {
  int n = _read(fd, &byte, 1);
  if (n == 1) return InputOutcome::kByte;
  return n == 0 ? InputOutcome::kEnd : InputOutcome::kError;
}

RawKeyboard::RawKeyboard(int input, int screen, std::string_view interrupt_echo) : input_(input) {
  HANDLE input_handle = HandleOf(input);
  DWORD input_mode;
  if (input_handle == INVALID_HANDLE_VALUE || !GetConsoleMode(input_handle, &input_mode)) return;
  keyboard.input = input_handle;
  keyboard.saved_input_mode = input_mode;
  keyboard.screen = HandleOf(screen);
  keyboard.screen_is_console = keyboard.screen != INVALID_HANDLE_VALUE &&
                               GetConsoleMode(keyboard.screen, &keyboard.saved_screen_mode) != 0;
  keyboard.screen_fd = screen;
  keyboard.interrupt_echo = interrupt_echo;
  pending_keys.clear();
  pending_high_surrogate = 0;
  SetConsoleCtrlHandler(OnKeyboardControl, TRUE);

  // Every key press reaches the program as it is: no echo, no line editing,
  // Ctrl-C as a key; cursor keys as no character rather than sequences.
  DWORD raw = input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT |
                                               ENABLE_VIRTUAL_TERMINAL_INPUT);
  keyboard.modes_changed = 1;
  if (!SetConsoleMode(input_handle, raw)) {
    RestoreKeyboardModes();
    SetConsoleCtrlHandler(OnKeyboardControl, FALSE);
    keyboard.screen_fd = -1;
    return;
  }
  // The prompt clears the screen with escape sequences.
  if (keyboard.screen_is_console) {
    SetConsoleMode(keyboard.screen,
                   keyboard.saved_screen_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  active_ = true;
}

RawKeyboard::~RawKeyboard() {
  if (!active_) return;
  Restore();
  SetConsoleCtrlHandler(OnKeyboardControl, FALSE);
  keyboard.screen_fd = -1;
}

InputOutcome RawKeyboard::ReadKey(char& byte, std::optional<std::chrono::milliseconds> limit) {
  const auto deadline = limit ? std::chrono::steady_clock::now() + *limit : std::chrono::steady_clock::time_point::max();
  while (pending_keys.empty()) {
    DWORD wait = limit ? MillisecondsLeft(deadline) : INFINITE;
    DWORD woke = WaitForSingleObject(HandleOf(input_), wait);
    if (woke == WAIT_TIMEOUT) return InputOutcome::kTimeLimit;
    if (woke != WAIT_OBJECT_0) return InputOutcome::kError;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(HandleOf(input_), &record, 1, &count)) return InputOutcome::kError;
    if (count == 0 || record.EventType != KEY_EVENT) continue;  // mouse, focus, a new window size
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    // A released key, or one that stands for no character (Shift, the
    // cursor and function keys), gives nothing.
    if (!key.bKeyDown || key.uChar.UnicodeChar == 0) continue;
    const wchar_t character = key.uChar.UnicodeChar;
    if (IsHighSurrogate(character)) {
      pending_high_surrogate = character;
      continue;
    }
    // The UTF-8 of the character; a surrogate without its partner becomes U+FFFD.
    std::wstring typed;
    if (pending_high_surrogate != 0) typed.push_back(pending_high_surrogate);
    pending_high_surrogate = 0;
    typed.push_back(character);
    std::string bytes = Utf8FromWide(typed);
    for (WORD i = 0; i < (key.wRepeatCount == 0 ? 1 : key.wRepeatCount); ++i) pending_keys += bytes;
  }
  byte = pending_keys.front();
  pending_keys.erase(0, 1);
  return InputOutcome::kByte;
}

void RawKeyboard::Restore() { RestoreKeyboardModes(); }

void RawKeyboard::EndInterrupted() { EndKeyboardInterrupted(); }

namespace {

// The console of the picture: modes and output code page from before, for
// the control handler and the exit hook.
struct SessionState {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  int output_fd = -1;
  bool keep_screen = false;
  DWORD saved_input_mode = 0;
  DWORD saved_output_mode = 0;
  UINT saved_output_code_page = 0;
  volatile LONG active = 0;
};
SessionState session;

void RestoreSessionOnce() {
  if (InterlockedExchange(&session.active, 0) == 0) return;
  WriteAll(session.output_fd, session.keep_screen ? "\x1b[?25h" : "\x1b[?25h\x1b[?1049l");
  SetConsoleMode(session.input, session.saved_input_mode);
  SetConsoleMode(session.output, session.saved_output_mode);
  SetConsoleOutputCP(session.saved_output_code_page);
}

// Ctrl-C, Ctrl-Break, a closed window: the console is put back, then the
// system ends the program as it would have.
BOOL WINAPI OnSessionControl(DWORD) {
  RestoreSessionOnce();
  return FALSE;
}

// Keys that only change what another key means give no key press of their own.
bool IsModifierKey(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

TerminalSession::TerminalSession(int input, int output, bool keep_screen) {
  session.input = HandleOf(input);
  session.output = HandleOf(output);
  session.output_fd = output;
  session.keep_screen = keep_screen;
  if (!IsConsoleHandle(session.input) || !IsConsoleHandle(session.output)) return;
  GetConsoleMode(session.input, &session.saved_input_mode);
  GetConsoleMode(session.output, &session.saved_output_mode);
  session.saved_output_code_page = GetConsoleOutputCP();
  SetConsoleCtrlHandler(OnSessionControl, TRUE);
  static bool exit_hook_installed = false;
  if (!exit_hook_installed) {
    std::atexit(RestoreSessionOnce);
    exit_hook_installed = true;
  }
  session.active = 1;  // first, so that an interrupt right now restores too
  // Keys one by one without echo; Ctrl-C still interrupts. The drawing is
  // made of escape sequences and UTF-8 characters.
  SetConsoleMode(session.input,
                 session.saved_input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT));
  SetConsoleMode(session.output,
                 session.saved_output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  SetConsoleOutputCP(CP_UTF8);
  WriteAll(output, keep_screen ? "\x1b[?25l" : "\x1b[?1049h\x1b[?25l");
}

TerminalSession::~TerminalSession() {
  RestoreSessionOnce();
  SetConsoleCtrlHandler(OnSessionControl, FALSE);
}

// Windows does not stop a console program and go on with it later, so the
// screen is never drawn over behind its back.
bool TerminalSession::TakeRedrawRequest() { return false; }

WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  HANDLE handle = HandleOf(input);
  if (on_wake) on_wake();
  for (;;) {
    DWORD wait = limit ? MillisecondsLeft(deadline) : INFINITE;
    DWORD woke = WaitForSingleObject(handle, wait);
    if (woke == WAIT_TIMEOUT) return WaitOutcome::kTimeLimit;
    if (woke != WAIT_OBJECT_0) return WaitOutcome::kEndOfInput;
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(handle, &record, 1, &count)) return WaitOutcome::kEndOfInput;
    if (count == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      // Whatever came with the key goes with it.
      FlushConsoleInputBuffer(handle);
      return WaitOutcome::kKey;
    }
  }
}

std::optional<std::string> SelectedCodeSet() {
  // The picture's session switches the console to UTF-8; a file or a pipe
  // gets the same bytes.
  return std::string("UTF-8");
}

// ---- Secure random bytes ----

void SecureRandomBytes(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ULONG piece = static_cast<ULONG>(size - done < kLargestTransfer ? size - done : kLargestTransfer);
    // The system's preferred generator, the one it seeds and reseeds itself.
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes + done, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      WriteAll(STDERR_FILENO, "The system's secure random source failed; no password was made.\n");
      StopWithError(kGeneralFailure, {0x00F0, 0x0010});
    }
    done += piece;
  }
}

// ---- Memory ----

// The heap of Windows is left as the system tunes it: it has no setting of
// this kind that a program can change once and for all.
void KeepFreedMemory() {}

}  // namespace zorbi
