/* The floor of zorbi-class new and grade for a class: the same files written
 * with plain system calls and nothing else, their bytes taken from a plan that
 * a real run gave (run_class_bench.sh makes it).
 *   floor_class plan-new  CLASSDIR PLAN   the plan of `new` from a made class
 *   floor_class fill      CLASSDIR        every sheet answered with its key
 *   floor_class plan-grade CLASSDIR PLAN  the plan of `grade` from a graded class
 *   floor_class new   PLAN OUTDIR         writes what `new` wrote
 *   floor_class grade PLAN CLASSDIR       reads each key and sheet, writes what `grade` wrote
 * A plan is a list of blocks "<length>\n<bytes>", read one block at a time, so
 * the floor's memory stays flat too. */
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

static void write_file(const char *path, const char *bytes, size_t length) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) fail(path);
  write_all(fd, bytes, length);
  if (close(fd) != 0) fail(path);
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
static char *big_block;

/* The next block of the plan; NULL at its end. Blocks above 1 MiB (the pages)
 * get a buffer of their own. */
static char *get_block(FILE *plan, size_t *length) {
  if (fscanf(plan, "%zu", length) != 1) return NULL;
  if (fgetc(plan) != '\n') fail("plan");
  char *bytes = block;
  if (*length > sizeof block) bytes = big_block = realloc(big_block, *length);
  if (fread(bytes, 1, *length, plan) != *length) fail("plan");
  return bytes;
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
  size_t count;
  char **ids = record_ids(class_dir, &count);
  char path[4096];
  snprintf(path, sizeof path, "%s/roster.csv", class_dir);
  size_t record_length;
  char *record = read_file(path, &record_length);
  char *row = record;
  for (size_t i = 0; i <= count; ++i) { /* the header, then one row per student */
    char *end = strstr(row, "\r\n") + 2;
    put_block(plan, row, (size_t)(end - row));
    row = end;
    if (i == count) break;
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
  size_t count;
  char **ids = record_ids(class_dir, &count);
  char path[4096];
  for (size_t i = 0; i < count; ++i) {
    put_block(plan, ids[i], strlen(ids[i]));
    snprintf(path, sizeof path, "%s/students/%s/zorbi_p.txt", class_dir, ids[i]);
    put_file(plan, path);
  }
  const char *tables[] = {"grades.csv", "results.csv", "report.html"};
  for (int t = 0; t < 3; ++t) {
    snprintf(path, sizeof path, "%s/%s", class_dir, tables[t]);
    put_file(plan, path);
  }
  fclose(plan);
}

/* Every sheet's lines behind its first plus line replaced by the key's. */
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
    int fd = open(path, O_WRONLY | O_TRUNC);
    write_all(fd, sheet, (size_t)(sheet_plus - sheet));
    write_all(fd, key_plus, key_length - (size_t)(key_plus - key));
    close(fd);
    free(key);
    free(sheet);
  }
}

/* ---- The floors ---- */

static void floor_new(const char *plan_path, const char *out) {
  FILE *plan = fopen(plan_path, "rb");
  if (!plan) fail(plan_path);
  char path[4096];
  const char *folders[] = {"", "/students", "/print", "/archive"};
  for (int f = 0; f < 4; ++f) {
    snprintf(path, sizeof path, "%s%s", out, folders[f]);
    if (mkdir(path, 0777) != 0) fail(path);
  }
  snprintf(path, sizeof path, "%s/archive/zorbi_z.txt", out);
  int sheets = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  snprintf(path, sizeof path, "%s/archive/zorbi_v.dat", out);
  int keys = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  snprintf(path, sizeof path, "%s/roster.csv", out);
  int record = open(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (sheets < 0 || keys < 0 || record < 0) fail("archive");
  size_t length;
  char *bytes = get_block(plan, &length);
  write_all(record, bytes, length);
  char id[256], *sheet = malloc(1 << 20), *key = malloc(1 << 20);
  size_t sheet_length, key_length;
  while ((bytes = get_block(plan, &length)) != NULL) {
    if (length >= sizeof id) { /* no id is this long: the print page */
      snprintf(path, sizeof path, "%s/print.html", out);
      write_file(path, bytes, length);
      break;
    }
    memcpy(id, bytes, length);
    id[length] = 0;
    bytes = get_block(plan, &sheet_length);
    memcpy(sheet, bytes, sheet_length);
    bytes = get_block(plan, &key_length);
    memcpy(key, bytes, key_length);
    snprintf(path, sizeof path, "%s/students/%s", out, id);
    if (mkdir(path, 0777) != 0) fail(path);
    snprintf(path, sizeof path, "%s/students/%s/zorbi_s.txt", out, id);
    write_file(path, sheet, sheet_length);
    write_all(sheets, sheet, sheet_length);
    snprintf(path, sizeof path, "%s/print/%s.txt", out, id);
    write_file(path, sheet, sheet_length);
    snprintf(path, sizeof path, "%s/students/%s/zorbi_u.dat", out, id);
    write_file(path, key, key_length);
    write_all(keys, key, key_length);
    bytes = get_block(plan, &length); /* the student's row */
    write_all(record, bytes, length);
  }
  /* The collections and the record are appended to: like every appending
   * writer of the system, the floor has its entries on the disk before the close. */
  if (fdatasync(sheets) != 0 || fdatasync(keys) != 0 || fdatasync(record) != 0) fail("fdatasync");
  if (close(sheets) != 0 || close(keys) != 0 || close(record) != 0) fail("close");
  fclose(plan);
}

static void floor_grade(const char *plan_path, const char *class_dir) {
  FILE *plan = fopen(plan_path, "rb");
  if (!plan) fail(plan_path);
  char path[4096], id[256];
  size_t length, unused;
  char *bytes;
  const char *tables[] = {"grades.csv", "results.csv", "report.html"};
  int table = 0;
  while ((bytes = get_block(plan, &length)) != NULL) {
    if (length >= sizeof id || memchr(bytes, '\n', length)) { /* the three tables */
      snprintf(path, sizeof path, "%s/%s", class_dir, tables[table++]);
      write_file(path, bytes, length);
      continue;
    }
    memcpy(id, bytes, length);
    id[length] = 0;
    snprintf(path, sizeof path, "%s/students/%s/zorbi_u.dat", class_dir, id);
    free(read_file(path, &unused));
    /* The sheet in place counts as returned when it differs from its print
     * copy: with a length of its own here (every sheet of the run is filled
     * in). The sheet is not read through a link, nor the protocol written. */
    size_t sheet_length;
    snprintf(path, sizeof path, "%s/students/%s/zorbi_s.txt", class_dir, id);
    free(read_file_flags(path, &sheet_length, O_NOFOLLOW));
    struct stat print_copy;
    snprintf(path, sizeof path, "%s/print/%s.txt", class_dir, id);
    if (stat(path, &print_copy) != 0) fail(path);
    if ((size_t)print_copy.st_size == sheet_length) fail("a sheet that was not filled in");
    bytes = get_block(plan, &length);
    snprintf(path, sizeof path, "%s/students/%s/zorbi_p.txt", class_dir, id);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    if (fd < 0) fail(path);
    write_all(fd, bytes, length);
    if (close(fd) != 0) fail(path);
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
