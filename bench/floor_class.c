/* The floor of zorbi-class new and grade for a class: the same files written
 * with the guarantees the class tool gives them and nothing more, their bytes
 * taken from a plan that a real run gave (run_class_bench.sh makes it).
 *   floor_class plan-new  CLASSDIR PLAN   the plan of `new` from a made class
 *   floor_class fill      CLASSDIR        every other sheet answered right, the rest wrong
 *   floor_class plan-grade CLASSDIR PLAN  the plan of `grade` from a graded class
 *   floor_class new   PLAN OUTDIR         writes what `new` wrote
 *   floor_class grade PLAN CLASSDIR       reads each key and sheet, writes what `grade` wrote
 * A plan is a list of blocks "<length>\n<bytes>", read one block at a time, so
 * the floor's memory stays flat too.
 *
 * What both floors guarantee, as the class tool does: the class's lock (the
 * file LOCK_NAME in CLASSDIR, never replaced, held exclusive for the whole
 * run); every file opened relative to its folder, no symbolic link followed;
 * every file that is replaced written beside its place under a name no other
 * run uses (created O_EXCL) and renamed in when whole. `new`: the class record
 * written whole, on the disk and renamed in before any student's files; each
 * student's sheet, key and print copy, and the print page, so; the archive's
 * two collections locked, appended to, and on the disk before their close.
 * `grade`: each key and sheet looked at before it is opened (no FIFO or
 * device is opened), opened without blocking, checked to be a regular file
 * and none of the class's own files (record, lock, tables, report, archive:
 * by device and inode), read once; each protocol, each student's two
 * feedback files, the three tables and the report written beside and
 * renamed in. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static char *read_file_flags(const char *path, size_t *length, int flags) {
  int fd = open(path, O_RDONLY | flags);
  if (fd < 0) fail(path);
  struct stat info;
  if (fstat(fd, &info) != 0) fail(path);
  char *bytes = malloc((size_t)info.st_size + 1);
  size_t got = 0;
  while (got < (size_t)info.st_size) {
    ssize_t n = read(fd, bytes + got, (size_t)info.st_size - got);
    if (n <= 0) fail(path);
    got += (size_t)n;
  }
  close(fd);
  bytes[got] = 0;
  *length = got;
  return bytes;
}

static char *read_file(const char *path, size_t *length) { return read_file_flags(path, length, 0); }

static void write_all(int fd, const char *bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n <= 0) fail("write");
    bytes += n;
    length -= (size_t)n;
  }
}

/* ---- Plans ---- */

static void put_block(FILE *plan, const char *bytes, size_t length) {
  fprintf(plan, "%zu\n", length);
  fwrite(bytes, 1, length, plan);
}

static void put_file(FILE *plan, const char *path) {
  size_t length;
  char *bytes = read_file(path, &length);
  put_block(plan, bytes, length);
  free(bytes);
}

static char block[1 << 20];

/* The length of the plan's next block; 0 at the plan's end. */
static int next_length(FILE *plan, size_t *length) {
  if (fscanf(plan, "%zu", length) != 1) return 0;
  if (fgetc(plan) != '\n') fail("plan");
  return 1;
}

static char *read_body(FILE *plan, size_t length) {
  if (length > sizeof block) fail("a block of the plan above 1 MiB where none is streamed");
  if (fread(block, 1, length, plan) != length) fail("plan");
  return block;
}

/* The next block of the plan; NULL at its end. */
static char *get_block(FILE *plan, size_t *length) {
  return next_length(plan, length) ? read_body(plan, *length) : NULL;
}

/* The ids of the class record, one a line of `ids` (the first cell of each row). */
static char **record_ids(const char *class_dir, size_t *count) {
  char path[4096];
  snprintf(path, sizeof path, "%s/roster.csv", class_dir);
  size_t length;
  char *record = read_file(path, &length);
  char **ids = NULL;
  *count = 0;
  char *line = strstr(record, "\r\n") + 2; /* past the header */
  while (*line) {
    char *end = strstr(line, "\r\n");
    *strchr(line, ',') = 0;
    ids = realloc(ids, (*count + 1) * sizeof *ids);
    ids[(*count)++] = line;
    line = end + 2;
  }
  return ids;
}

static void plan_new(const char *class_dir, const char *plan_path) {
  FILE *plan = fopen(plan_path, "wb");
  if (!plan) fail(plan_path);
  size_t count;
  char **ids = record_ids(class_dir, &count);
  char path[4096];
  snprintf(path, sizeof path, "%s/roster.csv", class_dir);
  put_file(plan, path); /* the whole record first: it is written before the students */
  for (size_t i = 0; i < count; ++i) {
    put_block(plan, ids[i], strlen(ids[i]));
    snprintf(path, sizeof path, "%s/students/%s/zorbi_s.txt", class_dir, ids[i]);
    put_file(plan, path);
    snprintf(path, sizeof path, "%s/students/%s/zorbi_u.dat", class_dir, ids[i]);
    put_file(plan, path);
  }
  snprintf(path, sizeof path, "%s/print.html", class_dir);
  put_file(plan, path);
  fclose(plan);
}

static void plan_grade(const char *class_dir, const char *plan_path) {
  FILE *plan = fopen(plan_path, "wb");
  if (!plan) fail(plan_path);
  size_t count;
  char **ids = record_ids(class_dir, &count);
  char path[4096];
  snprintf(path, sizeof path, "%zu", count);
  put_block(plan, path, strlen(path));
  for (size_t i = 0; i < count; ++i) {
    put_block(plan, ids[i], strlen(ids[i]));
    snprintf(path, sizeof path, "%s/students/%s/zorbi_p.txt", class_dir, ids[i]);
    put_file(plan, path);
    /* His feedback, a page and a text, beside his protocol. */
    snprintf(path, sizeof path, "%s/feedback/%s.html", class_dir, ids[i]);
    put_file(plan, path);
    snprintf(path, sizeof path, "%s/feedback/%s.txt", class_dir, ids[i]);
    put_file(plan, path);
  }
  const char *tables[] = {"grades.csv", "results.csv", "statistics.csv", "report.html"};
  for (int t = 0; t < 4; ++t) {
    snprintf(path, sizeof path, "%s/%s", class_dir, tables[t]);
    put_file(plan, path);
  }
  fclose(plan);
}

/* Every sheet's lines behind its first plus line replaced by the key's: as
 * they stand for every other student, with the first digit of every number
 * changed for the rest, so that half the sheets are right and half have every
 * result wrong. */
static void fill(const char *class_dir) {
  size_t count;
  char **ids = record_ids(class_dir, &count);
  char path[4096];
  for (size_t i = 0; i < count; ++i) {
    size_t sheet_length, key_length;
    snprintf(path, sizeof path, "%s/students/%s/zorbi_u.dat", class_dir, ids[i]);
    char *key = read_file(path, &key_length);
    snprintf(path, sizeof path, "%s/students/%s/zorbi_s.txt", class_dir, ids[i]);
    char *sheet = read_file(path, &sheet_length);
    char *sheet_plus = strstr(strstr(sheet, "+++++++++++++"), "\r\n") + 2;
    char *key_plus = strstr(strstr(key, "+++++++++++++"), "\r\n") + 2;
    if (i % 2 == 1) {
      for (char *c = key_plus; (c = strchr(c, '=')) != NULL; ++c) {
        char *digit = c + 1 + (c[1] == ' ' || c[1] == '-');
        if (*digit >= '1' && *digit <= '9' && digit[1] == '.') *digit = *digit == '9' ? '1' : (char)(*digit + 1);
      }
    }
    int fd = open(path, O_WRONLY | O_TRUNC);
    if (fd < 0) fail(path);
    write_all(fd, sheet, (size_t)(sheet_plus - sheet));
    write_all(fd, key_plus, key_length - (size_t)(key_plus - key));
    close(fd);
    free(key);
    free(sheet);
  }
}

/* ---- The floors ---- */

static const char *lock_name(void) {
  const char *name = getenv("LOCK_NAME");
  return name != NULL && *name != '\0' ? name : ".lock";
}

static int open_folder(int at, const char *name) {
  int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail(name);
  return fd;
}

/* The class's lock: its own file, made when missing, never replaced; a write
 * lock on it, waited for, held until the process ends. */
static int take_class_lock(int class_dir) {
  int fd = openat(class_dir, lock_name(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail(lock_name());
  struct flock lock = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 0};
  if (fcntl(fd, F_SETLKW, &lock) != 0) fail("the class lock");
  return fd;
}

/* `name` in `folder` replaced: written beside it under a name of this run's
 * own, stored on the disk first where `sync` asks, renamed in. */
static int create_beside(int folder, const char *name, char *beside, size_t size) {
  static unsigned counter;
  static long pid;
  if (pid == 0) pid = (long)getpid();
  if (snprintf(beside, size, ".%s.%ld-%u.part", name, pid, counter++) >= (int)size) fail(name);
  int fd = openat(folder, beside, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail(beside);
  return fd;
}

static void rename_in(int folder, const char *beside, const char *name, int fd, int sync) {
  if (sync && fdatasync(fd) != 0) fail(beside);
  if (close(fd) != 0) fail(beside);
  if (renameat(folder, beside, folder, name) != 0) fail(name);
}

static void replace_file(int folder, const char *name, const char *bytes, size_t length, int sync) {
  char beside[300];
  int fd = create_beside(folder, name, beside, sizeof beside);
  write_all(fd, bytes, length);
  rename_in(folder, beside, name, fd, sync);
}

/* The same with the next `length` bytes of the plan, passed on a piece at a
 * time (the record, the pages and the tables grow with the class). */
static void replace_file_from_plan(int folder, const char *name, FILE *plan, size_t length, int sync) {
  char beside[300];
  int fd = create_beside(folder, name, beside, sizeof beside);
  while (length > 0) {
    size_t piece = length < sizeof block ? length : sizeof block;
    if (fread(block, 1, piece, plan) != piece) fail("plan");
    write_all(fd, block, piece);
    length -= piece;
  }
  rename_in(folder, beside, name, fd, sync);
}

/* A collection of the archive: opened as it is, else made; locked; its end
 * found; held open for the run. */
static int open_collection(int folder, const char *name) {
  int fd = openat(folder, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fd = openat(folder, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) fail(name);
  struct flock lock = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 0};
  if (fcntl(fd, F_SETLKW, &lock) != 0) fail(name);
  struct stat info;
  if (fstat(fd, &info) != 0 || lseek(fd, 0, SEEK_END) < 0) fail(name);
  return fd;
}

static void floor_new(const char *plan_path, const char *out) {
  FILE *plan = fopen(plan_path, "rb");
  if (!plan) fail(plan_path);
  if (mkdir(out, 0777) != 0) fail(out);
  int class_dir = open_folder(AT_FDCWD, out);
  take_class_lock(class_dir);
  const char *names[] = {"students", "print", "archive"};
  int folders[3];
  for (int f = 0; f < 3; ++f) {
    if (mkdirat(class_dir, names[f], 0777) != 0) fail(names[f]);
    folders[f] = open_folder(class_dir, names[f]);
  }
  const int students = folders[0], print = folders[1], archive = folders[2];
  size_t length;
  char *bytes;
  if (!next_length(plan, &length)) fail("plan");
  replace_file_from_plan(class_dir, "roster.csv", plan, length, 1);
  int sheets = open_collection(archive, "zorbi_z.txt");
  int keys = open_collection(archive, "zorbi_v.dat");
  char id[256], name[300], *sheet = malloc(1 << 20), *key = malloc(1 << 20);
  if (sheet == NULL || key == NULL) fail("malloc");
  size_t sheet_length, key_length;
  while (next_length(plan, &length)) {
    if (length >= sizeof id) { /* no id is this long: the print page */
      replace_file_from_plan(class_dir, "print.html", plan, length, 0);
      break;
    }
    bytes = read_body(plan, length);
    memcpy(id, bytes, length);
    id[length] = 0;
    bytes = get_block(plan, &sheet_length);
    memcpy(sheet, bytes, sheet_length);
    bytes = get_block(plan, &key_length);
    memcpy(key, bytes, key_length);
    if (mkdirat(students, id, 0777) != 0) fail(id);
    int student = open_folder(students, id);
    replace_file(student, "zorbi_s.txt", sheet, sheet_length, 0);
    snprintf(name, sizeof name, "%s.txt", id);
    replace_file(print, name, sheet, sheet_length, 0);
    replace_file(student, "zorbi_u.dat", key, key_length, 0);
    write_all(sheets, sheet, sheet_length);
    write_all(keys, key, key_length);
    close(student);
  }
  /* Like every appending writer of the system, the collections have their
   * entries on the disk before the close. */
  if (fdatasync(sheets) != 0 || fdatasync(keys) != 0) fail("fdatasync");
  if (close(sheets) != 0 || close(keys) != 0) fail("close");
  fclose(plan);
}

/* The class's own files, by device and inode: no student's file may be one. */
struct identity {
  dev_t device;
  ino_t inode;
};
static struct identity own[8];
static int own_count;

static void note_own_file(int folder, const char *name) {
  struct stat info;
  if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return; /* not there yet */
  own[own_count++] = (struct identity){info.st_dev, info.st_ino};
}

static int is_own_file(const struct stat *info) {
  for (int i = 0; i < own_count; ++i)
    if (own[i].device == info->st_dev && own[i].inode == info->st_ino) return 1;
  return 0;
}

static char input[1 << 20];

/* A file someone else put in a student's folder: opened without following a
 * link and without blocking, a regular file and none of the class's own, read
 * once; returns its length. */
static size_t read_students_file(int student, const char *name) {
  /* Looked at first, as the class tool does: a FIFO or a device is never
   * opened (opening one may do something). */
  struct stat info;
  if (fstatat(student, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) fail(name);
  int fd = openat(student, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(name);
  if (fstat(fd, &info) != 0) fail(name);
  if (!S_ISREG(info.st_mode) || is_own_file(&info) || (size_t)info.st_size >= sizeof input) fail(name);
  ssize_t n = read(fd, input, (size_t)info.st_size + 1);
  if (n < 0 || n > info.st_size) fail(name);
  close(fd);
  return (size_t)n;
}

static void floor_grade(const char *plan_path, const char *class_path) {
  FILE *plan = fopen(plan_path, "rb");
  if (!plan) fail(plan_path);
  int class_dir = open_folder(AT_FDCWD, class_path);
  take_class_lock(class_dir);
  const char *tables[] = {"grades.csv", "results.csv", "statistics.csv", "report.html"};
  note_own_file(class_dir, "roster.csv");
  note_own_file(class_dir, lock_name());
  for (int t = 0; t < 4; ++t) note_own_file(class_dir, tables[t]);
  int students = open_folder(class_dir, "students"), print = open_folder(class_dir, "print");
  if (mkdirat(class_dir, "feedback", 0777) != 0 && errno != EEXIST) fail("feedback");
  int feedback = open_folder(class_dir, "feedback");
  int archive = open_folder(class_dir, "archive");
  note_own_file(archive, "zorbi_z.txt");
  note_own_file(archive, "zorbi_v.dat");
  size_t length;
  char *bytes = get_block(plan, &length);
  char id[256], name[300];
  if (length >= sizeof id) fail("plan");
  memcpy(id, bytes, length);
  id[length] = 0;
  const long count = atol(id);
  for (long i = 0; i < count; ++i) {
    bytes = get_block(plan, &length);
    if (bytes == NULL || length >= sizeof id) fail("plan");
    memcpy(id, bytes, length);
    id[length] = 0;
    int student = open_folder(students, id);
    read_students_file(student, "zorbi_u.dat");
    const size_t sheet_length = read_students_file(student, "zorbi_s.txt");
    /* The sheet in place counts as returned when it differs from its print
     * copy: with a length of its own here (every sheet of the run is filled in). */
    struct stat print_copy;
    snprintf(name, sizeof name, "%s.txt", id);
    if (fstatat(print, name, &print_copy, AT_SYMLINK_NOFOLLOW) != 0) fail(name);
    if ((size_t)print_copy.st_size == sheet_length) fail("a sheet that was not filled in");
    bytes = get_block(plan, &length);
    if (bytes == NULL) fail("plan");
    replace_file(student, "zorbi_p.txt", bytes, length, 0);
    close(student);
    const char *endings[] = {".html", ".txt"};
    for (int f = 0; f < 2; ++f) {
      bytes = get_block(plan, &length);
      if (bytes == NULL) fail("plan");
      snprintf(name, sizeof name, "%s%s", id, endings[f]);
      replace_file(feedback, name, bytes, length, 0);
    }
  }
  for (int t = 0; t < 4; ++t) {
    if (!next_length(plan, &length)) fail("plan");
    replace_file_from_plan(class_dir, tables[t], plan, length, 0);
  }
  fclose(plan);
}

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "plan-new") == 0) plan_new(argv[2], argv[3]);
  else if (argc == 4 && strcmp(argv[1], "plan-grade") == 0) plan_grade(argv[2], argv[3]);
  else if (argc == 3 && strcmp(argv[1], "fill") == 0) fill(argv[2]);
  else if (argc == 4 && strcmp(argv[1], "new") == 0) floor_new(argv[2], argv[3]);
  else if (argc == 4 && strcmp(argv[1], "grade") == 0) floor_grade(argv[2], argv[3]);
  else return 2;
  return 0;
}
