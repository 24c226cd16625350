/* The floor of a checker run: key and sheet opened (a folder in their place
 * refused) and read; the protocol opened without following a link in its
 * place and without blocking, checked to be a regular file of one name, and
 * only then emptied and written; with plain system calls and nothing else.
 * The protocol's bytes come from floor_data.h (run_process_bench.sh makes it
 * from a real run). Works in the current folder, as the checker does. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_data.h"

static char buffer[64 * 1024];

static void fail(void) { _exit(1); }

/* One read each: the checker needs no more for files below 64 KiB, since
 * its walk stops at the closing marker line. */
static void read_once(int fd) {
  if (read(fd, buffer, sizeof buffer) < 0) fail();
}

static int open_input(const char *path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) fail();
  return fd;
}

int main(void) {
  int key = open_input("zorbi_u.dat");
  int sheet = open_input("zorbi_s.txt");
  int protocol = open("zorbi_p.txt", O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
  struct stat info;
  if (protocol < 0 || fstat(protocol, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) fail();
  if (ftruncate(protocol, 0) != 0) fail();
  read_once(key);
  read_once(sheet);
  const char *bytes = (const char *)floor_protocol;
  size_t length = sizeof floor_protocol;
  while (length > 0) {
    ssize_t n = write(protocol, bytes, length);
    if (n <= 0) fail();
    bytes += n;
    length -= (size_t)n;
  }
  if (close(sheet) != 0 || close(key) != 0 || close(protocol) != 0) fail();
  return 0;
}
