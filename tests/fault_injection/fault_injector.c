/* A preload library for fault tests of the whole programs.
 *
 * It counts the file operations a program performs on the files it opens
 * itself: every open/openat call, and read, pread, write, close, fstat,
 * ftruncate and lseek on the descriptors those opens returned (standard
 * input, output and error are never counted). It logs each counted operation
 * and makes one chosen operation fail with EIO without performing it. So the
 * programs under test carry no test hooks.
 *
 *   ZORBI_FAULT_LOG  file that receives one line per counted operation:
 *                    number TAB kind TAB path TAB open-flags TAB result [TAB injected]
 *                    open-flags in hex as given to open; result a descriptor,
 *                    a byte count or 0, or -errno when the operation failed.
 *   ZORBI_FAULT_AT   number of the operation to fail, counted from 1;
 *                    unset or 0: none fails.
 */
#define _GNU_SOURCE
#define _LARGEFILE64_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_TRACKED 1024
#define MAX_PATH_TEXT 512

struct tracked_file {
  int open;
  int flags;
  char path[MAX_PATH_TEXT];
};

static struct tracked_file tracked[MAX_TRACKED];
static long operation_count;
static long fail_at;
static int log_fd = -1;

typedef int (*open_fn)(const char *, int, ...);
typedef int (*openat_fn)(int, const char *, int, ...);
typedef ssize_t (*read_fn)(int, void *, size_t);
typedef ssize_t (*pread_fn)(int, void *, size_t, off_t);
typedef ssize_t (*pread64_fn)(int, void *, size_t, off64_t);
typedef ssize_t (*write_fn)(int, const void *, size_t);
typedef int (*close_fn)(int);
typedef int (*fstat_fn)(int, struct stat *);
typedef int (*fstat64_fn)(int, struct stat64 *);
typedef int (*ftruncate_fn)(int, off_t);
typedef int (*ftruncate64_fn)(int, off64_t);
typedef off_t (*lseek_fn)(int, off_t, int);
typedef off64_t (*lseek64_fn)(int, off64_t, int);

static void *next_symbol(const char *name) {
  void *symbol = dlsym(RTLD_NEXT, name);
  if (symbol == NULL) _exit(99); /* a libc without the call: nothing sensible to test */
  return symbol;
}

/* The next definition of `name` (libc's, or a sanitizer's in front of it).
 * Copied through memcpy: ISO C has no cast from object to function pointer. */
#define REAL(type, name)                        \
  static type real_##name;                      \
  if (real_##name == NULL) {                    \
    void *symbol = next_symbol(#name);          \
    memcpy(&real_##name, &symbol, sizeof symbol); \
  }

static ssize_t log_write(const char *text, size_t length) {
  REAL(write_fn, write);
  return real_write(log_fd, text, length);
}

/* Reads the settings once, before the first counted operation: at load time,
 * or earlier if another library's start-up code opens a file first. */
static void start(void) {
  static int started;
  if (started) return;
  started = 1;
  const char *at = getenv("ZORBI_FAULT_AT");
  if (at != NULL) fail_at = strtol(at, NULL, 10);
  const char *log_path = getenv("ZORBI_FAULT_LOG");
  if (log_path != NULL && *log_path != '\0') {
    REAL(open_fn, open);
    log_fd = real_open(log_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

__attribute__((constructor)) static void fault_injector_start(void) { start(); }

static int is_tracked(int fd) { return fd >= 0 && fd < MAX_TRACKED && tracked[fd].open; }

/* Counts one operation; true when it is the one to fail. */
static int begin_operation(long *number) {
  start();
  *number = ++operation_count;
  return *number == fail_at;
}

static void log_operation(long number, const char *kind, const char *path, int flags, long result,
                          int injected) {
  if (log_fd < 0) return;
  char line[MAX_PATH_TEXT + 128];
  int length = snprintf(line, sizeof line, "%ld\t%s\t%s\t0x%x\t%ld%s\n", number, kind, path, flags, result,
                        injected ? "\tinjected" : "");
  if (length > 0) (void)log_write(line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
}

static long outcome(long result) { return result < 0 ? -(long)errno : result; }

static void track(int fd, const char *path, int flags) {
  if (fd < 0 || fd >= MAX_TRACKED || fd == log_fd) return;
  tracked[fd].open = 1;
  tracked[fd].flags = flags;
  snprintf(tracked[fd].path, sizeof tracked[fd].path, "%s", path);
}

static int needs_mode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

static int counted_open(const char *kind, int dirfd, const char *path, int flags, mode_t mode) {
  REAL(openat_fn, openat);
  long number;
  if (begin_operation(&number)) {
    log_operation(number, kind, path, flags, -EIO, 1);
    errno = EIO;
    return -1;
  }
  int fd = real_openat(dirfd, path, flags, mode);
  int saved = errno;
  log_operation(number, kind, path, flags, outcome(fd), 0);
  track(fd, path, flags);
  errno = saved;
  return fd;
}

#define MODE_ARGUMENT(flags, last) \
  mode_t mode = 0; \
  if (needs_mode(flags)) { \
    va_list arguments; \
    va_start(arguments, last); \
    mode = (mode_t)va_arg(arguments, int); \
    va_end(arguments); \
  }

int open(const char *path, int flags, ...) {
  MODE_ARGUMENT(flags, flags);
  return counted_open("open", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...) {
  MODE_ARGUMENT(flags, flags);
  return counted_open("open", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...) {
  MODE_ARGUMENT(flags, flags);
  return counted_open("open", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...) {
  MODE_ARGUMENT(flags, flags);
  return counted_open("open", dirfd, path, flags, mode);
}

/* The checked forms that _FORTIFY_SOURCE substitutes for open without a mode. */
int __open_2(const char *path, int flags) { return counted_open("open", AT_FDCWD, path, flags, 0); }
int __open64_2(const char *path, int flags) { return counted_open("open", AT_FDCWD, path, flags, 0); }

/* The body shared by every descriptor operation: untracked descriptors pass
 * straight through; a tracked one is counted, logged and maybe failed. */
#define DESCRIPTOR_OPERATION(kind, fd, call, result_type)                       \
  do {                                                                          \
    if (!is_tracked(fd)) return (call);                                         \
    long number;                                                                \
    if (begin_operation(&number)) {                                             \
      log_operation(number, kind, tracked[fd].path, tracked[fd].flags, -EIO, 1); \
      errno = EIO;                                                              \
      return (result_type)-1;                                                   \
    }                                                                           \
    result_type result = (call);                                                \
    int saved = errno;                                                          \
    log_operation(number, kind, tracked[fd].path, tracked[fd].flags, outcome((long)result), 0); \
    errno = saved;                                                              \
    return result;                                                              \
  } while (0)

ssize_t read(int fd, void *buffer, size_t count) {
  REAL(read_fn, read);
  DESCRIPTOR_OPERATION("read", fd, real_read(fd, buffer, count), ssize_t);
}

ssize_t __read_chk(int fd, void *buffer, size_t count, size_t buffer_size) {
  (void)buffer_size;
  return read(fd, buffer, count);
}

ssize_t pread(int fd, void *buffer, size_t count, off_t offset) {
  REAL(pread_fn, pread);
  DESCRIPTOR_OPERATION("pread", fd, real_pread(fd, buffer, count, offset), ssize_t);
}

ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset) {
  REAL(pread64_fn, pread64);
  DESCRIPTOR_OPERATION("pread", fd, real_pread64(fd, buffer, count, offset), ssize_t);
}

ssize_t write(int fd, const void *buffer, size_t count) {
  REAL(write_fn, write);
  DESCRIPTOR_OPERATION("write", fd, real_write(fd, buffer, count), ssize_t);
}

int fstat(int fd, struct stat *info) {
  REAL(fstat_fn, fstat);
  DESCRIPTOR_OPERATION("fstat", fd, real_fstat(fd, info), int);
}

int fstat64(int fd, struct stat64 *info) {
  REAL(fstat64_fn, fstat64);
  DESCRIPTOR_OPERATION("fstat", fd, real_fstat64(fd, info), int);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate_fn, ftruncate);
  DESCRIPTOR_OPERATION("ftruncate", fd, real_ftruncate(fd, length), int);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64_fn, ftruncate64);
  DESCRIPTOR_OPERATION("ftruncate", fd, real_ftruncate64(fd, length), int);
}

off_t lseek(int fd, off_t offset, int whence) {
  REAL(lseek_fn, lseek);
  DESCRIPTOR_OPERATION("lseek", fd, real_lseek(fd, offset, whence), off_t);
}

off64_t lseek64(int fd, off64_t offset, int whence) {
  REAL(lseek64_fn, lseek64);
  DESCRIPTOR_OPERATION("lseek", fd, real_lseek64(fd, offset, whence), off64_t);
}

/* A close is counted while the descriptor is still tracked; it is forgotten
 * afterwards, so a later open may reuse the number. An injected failure leaves
 * the descriptor open, as a failed close of a real device may. */
int close(int fd) {
  REAL(close_fn, close);
  if (!is_tracked(fd)) return real_close(fd);
  long number;
  if (begin_operation(&number)) {
    log_operation(number, "close", tracked[fd].path, tracked[fd].flags, -EIO, 1);
    errno = EIO;
    return -1;
  }
  int result = real_close(fd);
  int saved = errno;
  log_operation(number, "close", tracked[fd].path, tracked[fd].flags, outcome(result), 0);
  tracked[fd].open = 0;
  errno = saved;
  return result;
}
