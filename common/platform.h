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
// when it is missing. An existing file that cannot be opened so keeps its
// content, and the error of that opening is the outcome.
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
// Cuts the file to `length` bytes.
int TruncateFile(HostFile file, std::int64_t length);
// Puts the file's position at its end (a device stays where it is).
int SeekFileToEnd(HostFile file);
int CloseFile(HostFile file);

// The failure code for a failed operation on `path` with the host's error
// number `error`. A missing file and a missing directory may arrive as the
// same error; the path tells them apart.
int FailureCodeForHostError(int error, const std::string& path);

// ---- Secure random bytes ----

// Fills `buffer` with `size` bytes from the host's secure random source, for
// secrets such as new passwords. A source that fails stops the program: a
// secret is never made from weaker bytes.
void SecureRandomBytes(void* buffer, std::size_t size);

}  // namespace zorbi
