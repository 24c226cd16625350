/* The floor of a generator run: the same files opened in the same order and
 * the same bytes written, with plain system calls and nothing else. The bytes
 * behind the template copy come from floor_data.h, which run_process_bench.sh
 * makes from a real run.
 *   floor_gen TEMPLATE        (in the folder of the run, no prefixes) */
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_data.h"

static char buffer[64 * 1024];

static void fail(void) { _exit(1); }

static void write_all(int fd, const char *bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n <= 0) fail();
    bytes += n;
    length -= (size_t)n;
  }
}

static int open_output(const char *path, int append) {
  if (append) {
    int fd = open(path, O_RDWR);
    if (fd >= 0) {
      if (lseek(fd, 0, SEEK_END) < 0) fail();
      return fd;
    }
  }
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) fail();
  return fd;
}

/* The template's bytes, then the sheet body, in one write when they fit. */
static void write_sheet(const char *template_path, const char *path, int append) {
  int in = open(template_path, O_RDONLY);
  if (in < 0) fail();
  int out = open_output(path, append);
  size_t used = 0;
  ssize_t n;
  while ((n = read(in, buffer + used, sizeof buffer - used)) > 0) {
    used += (size_t)n;
    if (used == sizeof buffer) {
      write_all(out, buffer, used);
      used = 0;
    }
  }
  if (n < 0) fail();
  close(in);
  if (used + sizeof floor_sheet_body <= sizeof buffer) {
    memcpy(buffer + used, floor_sheet_body, sizeof floor_sheet_body);
    write_all(out, buffer, used + sizeof floor_sheet_body);
  } else {
    write_all(out, buffer, used);
    write_all(out, (const char *)floor_sheet_body, sizeof floor_sheet_body);
  }
  if (close(out) != 0) fail();
}

static void write_key(const char *path, int append) {
  int out = open_output(path, append);
  write_all(out, (const char *)floor_key_body, sizeof floor_key_body);
  if (close(out) != 0) fail();
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  write_sheet(argv[1], "zorbi_s.txt", 0);
  write_sheet(argv[1], "zorbi_z.txt", 1);
  write_sheet(argv[1], "zorbi_st.txt", 0);
  write_key("zorbi_u.dat", 0);
  write_key("zorbi_v.dat", 1);
  return 0;
}
