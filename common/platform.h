// The host's services, each section with one implementation per platform
// (platform_posix.cc, platform_windows.cc); the build picks the file, and no
// code above this header depends on the host.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// ---- Files ----
//
// Every call returns 0 on success, else the host's error number, which
// FailureCodeForHostError turns into a failure code. A call the host
// interrupts is made again. Where an opening call has opened the file but a
// later step of it fails, `*file` still holds the file: the caller stops, and
// the process's end closes it.

// An open file of the host; kNoFile when none.
using HostFile = std::intptr_t;
inline constexpr HostFile kNoFile = -1;

// The error of CreateFileRefusingLink and OpenFileForReadingRefusingLink when the path names a symbolic link.
// It is no host error number on any platform.
inline constexpr int kErrorSymbolicLink = -1;

// Opens an existing file for reading. A directory in its place is refused.
int OpenFileForReading(const std::string& path, HostFile* file);
// As OpenFileForReading, except that a symbolic link (or, on Windows, any
// reparse point) in the place of the file is refused with kErrorSymbolicLink
// and never followed: for files that someone else may have put there.
int OpenFileForReadingRefusingLink(const std::string& path, HostFile* file);
// Creates the file for writing; an existing file of that name is emptied.
int CreateFileForWriting(const std::string& path, HostFile* file);
// As CreateFileForWriting, except that a symbolic link in the place of the
// file is refused with kErrorSymbolicLink, a file of more than one name with
// kErrorHardLink and anything but a regular file (a FIFO, a device, a
// folder) with kErrorNotRegularFile, without blocking: whatever it is stays
// as it was.
int CreateFileRefusingLink(const std::string& path, HostFile* file);
// Opens an existing file for reading and writing at its start, or creates it
// empty when it is missing; an existing file is never emptied, and one that
// cannot be opened so keeps its content, the error of that opening being the
// outcome. Returns once the program holds a write lock on the whole file,
// which lasts until CloseFile: every other program that opens the file so
// waits until then. (The lock is the host's advisory lock that network
// folders pass on to their server; with POSIX record locks, closing any
// other handle of the same file in the same process would end it, so a
// program opens each such file once at a time.)
//
// When another run holds the lock for more than a moment, `on_wait` (may be
// empty) is called once as by LockFile, and the wait goes on.
int OpenFileForAppending(const std::string& path, HostFile* file,
                         const std::function<void(std::uint64_t holder)>& on_wait = {});

// Gives the closed file `from` the name `to` in one step, replacing a file
// of that name: a reader finds either the old file or the new one, whole.
int RenameFileOver(const std::string& from, const std::string& to);

// Reads up to `size` bytes at the file's position; `*got` is 0 only at the end.
int ReadFromFile(HostFile file, void* buffer, std::size_t size, std::size_t* got);
// Reads `size` bytes from `offset` on, fewer only where the file ends.
int ReadFromFileAt(HostFile file, std::int64_t offset, void* buffer, std::size_t size, std::size_t* got);
// Writes all `size` bytes at the file's position; a write that stores
// nothing is a full disk.
int WriteToFile(HostFile file, const void* data, std::size_t size);
// The length of a file; 0 for a device.
int FileLength(HostFile file, std::int64_t* length);
// Cuts the file to `length` bytes; nothing to do for a device.
int TruncateFile(HostFile file, std::int64_t length);
// Puts the file's position at its end (a device stays where it is).
int SeekFileToEnd(HostFile file);
// Has the host store the file's content on its disk (or its server) before
// returning, so that a failure to store it is reported while the file is
// still open; nothing to do for a device.
int FlushFileToDisk(HostFile file);
int CloseFile(HostFile file);

// True when `path` names an existing folder.
bool IsDirectory(const std::string& path);

// What `path` names, a symbolic link at its end not followed, and the length
// of a regular file (0 for anything else): one query of the host.
enum class PathKind { kMissing, kRegular, kFolder, kSymbolicLink, kOther };
struct PathStatus {
  PathKind kind = PathKind::kMissing;
  std::int64_t length = 0;
};
PathStatus StatusOfPath(const std::string& path);

// Opens the null device onto any of standard input, output and error that is
// closed, so that no file a program opens takes their place (a failure line
// must never land in a file). Called first thing by every program. On
// Windows it also switches a console behind standard output or error to
// UTF-8 and the terminal's escape sequences, as a Linux terminal takes the
// programs' output, and puts the console's settings back however the
// program ends.
void EnsureStandardStreams();
// Standard output as a file of the host, for WriteToFile: 0, or the host's
// error for a standard output that was closed when EnsureStandardStreams
// ran (the null device now stands in its place, and what is written there
// is lost).
int StandardOutput(HostFile* file);

// Ends the program with `code` at once, as _exit does: no exit handler runs,
// nothing buffered is written. What EnsureStandardStreams changed at the
// console is put back first.
[[noreturn]] void EndProgramAtOnce(int code);

// The host's error number in words, as the host says it ("No such file or
// directory"); for the errors of our own above (kErrorSymbolicLink and its
// kin) a sentence of our own.
std::string HostErrorText(int error);

// The failure code for a failed operation on `path` with the host's error
// number `error`. A missing file and a missing directory may arrive as the
// same error; the path tells them apart.
int FailureCodeForHostError(int error, const std::string& path);

// ---- Files that someone else may have put there, and the class's store ----
//
// The class tool reads files that students and mail programs put into its
// folders. Such a file is opened as what it claims to be or not at all: a
// regular file, reached through no symbolic link at its end, never blocking
// on a FIFO or a device. These calls return 0 or the host's error number
// as the calls above; the errors of our own (kErrorSymbolicLink, those below)
// are no host error numbers.

// The error when the path names no regular file (a FIFO, a device, a folder).
inline constexpr int kErrorNotRegularFile = -2;
// The error when a file to be written has more than one name (a hard link):
// writing it would change the file under its other names too.
inline constexpr int kErrorHardLink = -3;

// Which file an open file is: equal for two names of one file (hard links),
// different for two files. `links` is the file's number of names, `length`
// its length in bytes when it was looked at (a reader knows its end from it
// without one more read).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t links = 0;
  std::int64_t length = 0;
  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
  }
};
int IdentityOfFile(HostFile file, FileIdentity* identity);

// A folder held open, so that the files in it are opened by their names in
// it and no path is looked up again (openat and its kin; on Windows the
// folder's path, opened without following a reparse point and kept from
// being renamed or removed while it is held).
using HostFolder = std::intptr_t;
inline constexpr HostFolder kNoFolder = -1;
// Opens an existing folder; a symbolic link in its place is refused with
// kErrorSymbolicLink, a file with kErrorNotRegularFile.
int OpenFolder(const std::string& path, HostFolder* folder);
// The same for the folder `name` of `in` (kNoFolder: `name` is a path).
int OpenFolder(HostFolder in, const std::string& name, HostFolder* folder);
int CloseFolder(HostFolder folder);

// Opens the file `name` of `folder` (kNoFolder: `name` is a path) for
// reading when it is a regular file: a symbolic link is refused with
// kErrorSymbolicLink, a FIFO, device or folder with kErrorNotRegularFile,
// and the opening never blocks. `identity` (may be null) receives which
// file it is. Unlike the openings above, a refused or failed opening leaves
// nothing open (`*file` is kNoFile): the caller leaves the file out and goes on.
int OpenRegularFileForReading(HostFolder folder, const std::string& name, HostFile* file, FileIdentity* identity);
// Creates the new file `name` in `folder` for writing; an existing file or
// link of that name is an error (EEXIST on POSIX, ERROR_FILE_EXISTS on
// Windows), nothing is followed. A failure leaves nothing open.
int CreateNewFile(HostFolder folder, const std::string& name, HostFile* file);
// Renames `from` to `to`, both in `folder`, in one step, replacing a file
// of that name (as RenameFileOver).
int RenameInFolder(HostFolder folder, const std::string& from, const std::string& to);
// Removes the file `name` of `folder`; a missing file is no error.
int RemoveFile(HostFolder folder, const std::string& name);
// Makes the folder `name` in `folder`; one that exists already (as a folder,
// not a link) is no error.
int MakeFolder(HostFolder folder, const std::string& name);
// What the entry `name` of `folder` is, as StatusOfPath tells of a path
// (kNoFolder: `name` is a path).
PathStatus StatusInFolder(HostFolder folder, const std::string& name);
// Gives the folder or file `from` of `folder` the name `to` there (a name
// may lead through subfolders) in one step; an existing `to` is an error,
// never replaced.
int MoveInFolder(HostFolder folder, const std::string& from, const std::string& to);

// One entry of a folder, a symbolic link not followed.
struct FolderEntry {
  std::string name;
  PathKind kind = PathKind::kMissing;
};
// The entries of `path` (without "." and ".."), in no particular order. A
// symbolic link at the end of `path` is followed: the path is as named.
int ListFolder(const std::string& path, std::vector<FolderEntry>* entries);
// The entries of a folder held open.
int ListFolder(HostFolder folder, std::vector<FolderEntry>* entries);

// The process's id, for names of files that no other run uses.
std::uint64_t ProcessId();

// A lock on the whole of an open file: shared for readers, exclusive for
// writers, held until UnlockFile or the close. When another program holds it
// for more than a moment (kLockPatience), `on_wait` (may be empty) is called
// once with that program's process id (0 when the host does not tell), and
// the lock is then waited for as long as it takes. The lock is the host's
// record lock (fcntl, LockFileEx), which belongs to the process: within one
// process a caller keeps its own lock in front of it, and one thread at a
// time waits. (On Windows the lock belongs to the handle, and locked bytes
// are written only through it: a lock of the store is a file of its own.)
// A shared lock needs a file open for reading, an exclusive one a file open
// for writing. After DeferInterrupts, an interrupt ends the wait: the outcome
// is then kErrorInterrupted, and the caller ends its run without relying on
// the lock (which, granted in the same instant, goes with the close).
enum class LockMode { kShared, kExclusive };
inline constexpr std::chrono::milliseconds kLockPatience{1000};
inline constexpr int kErrorInterrupted = -4;
int LockFile(HostFile file, LockMode mode, const std::function<void(std::uint64_t holder)>& on_wait);
int UnlockFile(HostFile file);

// Interrupts (SIGINT, SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break and the console's
// close on Windows) no longer end the program at once from here on: they
// are noted, and the program asks InterruptRequested at its safe points. An
// interrupt that the caller of the program ignores (nohup) stays ignored.
// While the raw keyboard or the picture's terminal is up, their own
// handling of the signals stands in for this one.
void DeferInterrupts();
bool InterruptRequested();

// ---- Console ----

// True when `fd` is a terminal that a user types at: a tty, or a Windows
// console (not any character device: the null device is none).
bool IsTerminal(int fd);

// What one read from the keyboard or from an input stream gave.
enum class InputOutcome { kByte, kTimeLimit, kEnd, kError };

// One byte from an input that is no terminal (a pipe, a file), taken as it
// is: no line end and no end mark is translated. kEnd at the end of the
// input, kError when the read failed.
InputOutcome ReadInputByte(int fd, char& byte);

// The keyboard behind `input`, taken over for a line that is typed without
// echo. Each key press arrives at once as the bytes it stands for: nothing
// is shown, nothing is edited, Enter is CR, Backspace 0x08 or DEL, Ctrl-C is
// the byte 0x03 and does not interrupt, Ctrl-S does not stop the output.
// Keys that stand for no character (cursor and function keys) arrive as
// escape sequences (Esc [ ... or Esc O ...) or not at all. The bytes written
// to `screen` are shown as they are, CR LF included.
//
// The modes are put back on every way out: by Restore and the destructor;
// an interrupt that comes from outside (SIGINT, Ctrl-Break) does what
// EndInterrupted does; a hang-up (SIGHUP, the console closed) puts them back
// and ends the program with kUserInterrupt, without the echo; any other
// ending signal puts them back and ends the program as it would have. One
// keyboard at a time.
class RawKeyboard {
 public:
  // `interrupt_echo` is written to `screen` when the program ends by an
  // interrupt; it must outlive the keyboard.
  RawKeyboard(int input, int screen, std::string_view interrupt_echo);
  ~RawKeyboard();
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;

  // False when the terminal refused the new modes; it is then as it was,
  // echo and line editing included, and nothing has been changed.
  bool active() const { return active_; }
  // The next byte; with `limit`, kTimeLimit when none arrives within it.
  // kEnd or kError when the terminal is gone (hang-up, a read error).
  InputOutcome ReadKey(char& byte, std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Puts back the modes from before; later calls do nothing.
  void Restore();
  // Writes the interrupt echo to the screen, puts the modes back and ends
  // the program with kUserInterrupt.
  [[noreturn]] void EndInterrupted();

 private:
  int input_;
  bool active_ = false;
};

// The terminal while a picture is up: keys one by one without echo, no
// cursor, a screen of its own (the alternate screen, unless `keep_screen`),
// and output that takes the terminal's escape sequences (ESC [ ...) and
// UTF-8. Whatever way the program leaves, the terminal gets back the modes it
// had. Ctrl-C and the other ending signals put the terminal back and then end
// the program as they would have; a stop (SIGTSTP, where there is one) gives
// the terminal back while the program is stopped and takes it up again when
// it goes on.
class TerminalSession {
 public:
  TerminalSession(int input, int output, bool keep_screen);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // True once after the program was stopped and continued: the screen may
  // have been drawn over in between.
  static bool TakeRedrawRequest();
};

enum class WaitOutcome { kKey, kTimeLimit, kEndOfInput };

// Waits until `input` has a key (and swallows it together with whatever
// arrived with it, such as the rest of an escape sequence), the input ends,
// or `limit` has passed. `on_wake` runs before the wait and again whenever a
// signal interrupted it; the time limit keeps counting through it. A stop
// (SIGTSTP) is held back while the caller is not waiting, so that whatever
// its handler asks of on_wake is never left for the next key.
WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake = {});

// The name of the code set that the program's text output is read in, from
// the locale that the environment selects ("UTF-8", "ISO-8859-2"); nullopt
// when that locale cannot be selected, so that only its name is left.
std::optional<std::string> SelectedCodeSet();

// ---- Secure random bytes ----

// Fills `buffer` with `size` bytes from the host's secure random source, for
// secrets such as new passwords. A source that fails stops the program: a
// secret is never made from weaker bytes.
void SecureRandomBytes(void* buffer, std::size_t size);

// ---- Memory ----

// Has the allocator keep freed memory for the next allocation instead of
// handing it back to the host at once: a program that opens and closes
// thousands of files in turn would otherwise give back and take again the
// buffers of every one of them. Changes nothing that a program computes.
void KeepFreedMemory();

}  // namespace zorbi
