/* The floor of a generator run: the five files written with the guarantees
 * zorbi-gen gives them and nothing more. The template is read once (a folder
 * in its place refused); the two collections are opened without being
 * emptied, locked whole (fcntl, waited for) before their end is looked at, a
 * Ctrl-Z in their last 128 bytes is looked for, and their entry is on the disk
 * (fdatasync) before the close. The bytes behind the template copy come from
 * floor_data.h, which run_process_bench.sh makes from a real run.
 *   floor_gen TEMPLATE        (in the folder of the run, no prefixes) */
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "floor_data.h"

static char buffer[64 * 1024];
static size_t template_length;

static void fail(void) { _exit(1); }

static void write_all(int fd, const char *bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n <= 0) fail();
    bytes += n;
    length -= (size_t)n;
  }
}

static void read_template(const char *path) {
  int in = open(path, O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (in < 0 || fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) fail();
  ssize_t n;
  while ((n = read(in, buffer + template_length, sizeof buffer - template_length)) > 0) {
    template_length += (size_t)n;
    if (template_length == sizeof buffer) fail(); /* the benchmark's templates are small */
  }
  if (n < 0 || close(in) != 0) fail();
  if (template_length + sizeof floor_sheet_body > sizeof buffer) fail();
  memcpy(buffer + template_length, floor_sheet_body, sizeof floor_sheet_body);
}

static int create(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail();
  return fd;
}

/* A collection: opened as it is, else made; locked; a Ctrl-Z in its last 128
 * bytes cut away, and a line end added behind a last line without one (the
 * benchmark removes the collections, so neither happens). */
static int open_collection(const char *path) {
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) fail();
  struct flock lock = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 0};
  if (fcntl(fd, F_SETLKW, &lock) != 0) fail();
  struct stat info;
  if (fstat(fd, &info) != 0) fail();
  off_t end = info.st_size;
  if (end > 0) {
    char tail[129]; /* the byte in front of the 128 is the last one after a cut at their start */
    const off_t from = end > 129 ? end - 129 : 0, searched = end > 128 ? 1 : 0;
    if (pread(fd, tail, (size_t)(end - from), from) != end - from) fail();
    char *ctrl_z = memchr(tail + searched, 0x1A, (size_t)(end - from - searched));
    if (ctrl_z != NULL) {
      end = from + (ctrl_z - tail);
      if (ftruncate(fd, end) != 0) fail();
    }
    if (lseek(fd, 0, SEEK_END) < 0) fail();
    if (end > from && tail[end - from - 1] != '\n' && tail[end - from - 1] != '\r') write_all(fd, "\r\n", 2);
  } else if (lseek(fd, 0, SEEK_END) < 0) {
    fail();
  }
  return fd;
}

static void close_collection(int fd) {
  if (fdatasync(fd) != 0 || close(fd) != 0) fail();
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  read_template(argv[1]);
  const size_t sheet_length = template_length + sizeof floor_sheet_body;
  int fd = create("zorbi_s.txt");
  write_all(fd, buffer, sheet_length);
  if (close(fd) != 0) fail();
  fd = open_collection("zorbi_z.txt");
  write_all(fd, buffer, sheet_length);
  close_collection(fd);
  fd = create("zorbi_st.txt");
  write_all(fd, buffer, sheet_length);
  if (close(fd) != 0) fail();
  fd = create("zorbi_u.dat");
  write_all(fd, (const char *)floor_key_body, sizeof floor_key_body);
  if (close(fd) != 0) fail();
  fd = open_collection("zorbi_v.dat");
  write_all(fd, (const char *)floor_key_body, sizeof floor_key_body);
  close_collection(fd);
  return 0;
}
