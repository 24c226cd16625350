// The host's services, each section with one implementation per platform
// (platform_posix.cc, platform_windows.cc); the build picks the file, and no
// code above this header depends on the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// The error of CreateFileRefusingLink when the path names a symbolic link.
// It is no host error number on any platform.
inline constexpr int kErrorSymbolicLink = -1;

// Opens an existing file for reading. A directory in its place is refused.
int OpenFileForReading(const std::string& path, HostFile* file);
// Creates the file for writing; an existing file of that name is emptied.
int CreateFileForWriting(const std::string& path, HostFile* file);
// As CreateFileForWriting, except that a symbolic link in the place of the
// file is refused with kErrorSymbolicLink and whatever it points to stays as
// it is.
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
int OpenFileForAppending(const std::string& path, HostFile* file);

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

// Opens the null device onto any of standard input, output and error that is
// closed, so that no file a program opens takes their place (a failure line
// must never land in a file). Called first thing by every program.
void EnsureStandardStreams();

// The host's error number in words, as the host says it ("No such file or
// directory"); for kErrorSymbolicLink a sentence of our own.
std::string HostErrorText(int error);

// The failure code for a failed operation on `path` with the host's error
// number `error`. A missing file and a missing directory may arrive as the
// same error; the path tells them apart.
int FailureCodeForHostError(int error, const std::string& path);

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
