/* Times two commands against each other in one run, interleaved A B A B ...,
 * so that what the machine does meanwhile falls on both alike. Prints, for
 * each, the median and the spread of its wall times and its peak memory (the
 * largest ru_maxrss of its runs, from wait4), and the ratio of the medians.
 *
 *   interleave RUNS WARMUP  NAME DIR PREPARE PROGRAM ARG... --  NAME DIR PREPARE PROGRAM ARG...
 *
 * Each command runs in DIR, its standard output thrown away. PREPARE is a shell line run in DIR before every
 * run of its command, outside the timing ("" for none). The last line of the
 * output is for scripts: "ratio MEDIAN_A_US MEDIAN_B_US RATIO PEAK_A_KIB PEAK_B_KIB".
 *
 * A run's peak memory is mostly pages of its program's file, and how many of
 * them the host maps at a time depends on how the file came into its cache (a
 * file just written by the linker or by cp is held in other pieces than one
 * read from the disk). So the two program files are first dropped from the
 * cache (their own pages only: fdatasync, then POSIX_FADV_DONTNEED), and both
 * are read back the way a program is after a restart. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct command {
  const char *name;
  const char *dir;
  const char *prepare;
  char **argv;
  double *times; /* microseconds, one per timed run */
  long peak_kib;
};

static void die(const char *what) {
  fprintf(stderr, "interleave: %s: %s\n", what, strerror(errno));
  exit(2);
}

/* Runs argv in dir and waits; returns the wall time in microseconds and the
 * child's own peak resident size. The host counts the child's pages before
 * its exec too: the driver is small and linked statically (the scripts build
 * it so), and a child made by fork holds only its few written pages, far
 * below any program's. A command that fails ends the measurement: a timing
 * of a failed run means nothing. */
static double run(const char *dir, char **argv, long *peak_kib) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) die("fork");
  if (child == 0) {
    /* What the commands print is not what is measured. */
    int null_device = open("/dev/null", O_WRONLY);
    if (chdir(dir) != 0 || null_device < 0 || dup2(null_device, STDOUT_FILENO) < 0) _exit(126);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status;
  struct rusage usage;
  while (wait4(child, &status, 0, &usage) < 0)
    if (errno != EINTR) die("wait4");
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "interleave: %s (in %s) failed with status %d\n", argv[0], dir, status);
    exit(1);
  }
  if (peak_kib != NULL) *peak_kib = usage.ru_maxrss;
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

static void drop_from_cache(const char *program) {
  if (strchr(program, '/') == NULL) return; /* found on PATH: a system program, left alone */
  int fd = open(program, O_RDONLY);
  if (fd < 0) die(program);
  if (fdatasync(fd) != 0) die(program);
  int error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  if (error != 0) {
    errno = error;
    die(program);
  }
  close(fd);
}

static void prepare(const struct command *c) {
  if (c->prepare[0] == '\0') return;
  char *argv[] = {"/bin/sh", "-c", (char *)c->prepare, NULL};
  run(c->dir, argv, NULL);
}

static void run_once(struct command *c, int slot) {
  prepare(c);
  long kib = 0;
  double t = run(c->dir, c->argv, &kib);
  if (slot >= 0) {
    c->times[slot] = t;
    if (kib > c->peak_kib) c->peak_kib = kib;
  }
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double median(const double *sorted, int n) {
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

/* NAME DIR PREPARE PROGRAM ARG... up to "--" or the end; returns the next index. */
static int parse(char **argv, int i, int argc, struct command *c, int runs) {
  if (argc - i < 4) {
    fprintf(stderr, "interleave: a command needs NAME DIR PREPARE PROGRAM\n");
    exit(2);
  }
  c->name = argv[i];
  c->dir = argv[i + 1];
  c->prepare = argv[i + 2];
  c->argv = argv + i + 3;
  int end = i + 3;
  while (end < argc && strcmp(argv[end], "--") != 0) ++end;
  argv[end] = NULL; /* argv[argc] is NULL already */
  c->times = calloc((size_t)runs, sizeof *c->times);
  if (c->times == NULL) die("calloc");
  c->peak_kib = 0;
  return end + 1;
}

static void report(const struct command *c, int runs, double *med) {
  double *sorted = malloc((size_t)runs * sizeof *sorted);
  if (sorted == NULL) die("malloc");
  memcpy(sorted, c->times, (size_t)runs * sizeof *sorted);
  qsort(sorted, (size_t)runs, sizeof *sorted, by_value);
  *med = median(sorted, runs);
  printf("%-12s median %10.1f us   quartiles %10.1f .. %10.1f us   min %10.1f us   peak RSS %6ld KiB\n", c->name,
         *med, sorted[runs / 4], sorted[(3 * runs) / 4], sorted[0], c->peak_kib);
  free(sorted);
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: interleave RUNS WARMUP NAME DIR PREPARE PROGRAM ARG... -- NAME DIR PREPARE PROGRAM ARG...\n");
    return 2;
  }
  int runs = atoi(argv[1]), warmup = atoi(argv[2]);
  if (runs < 1 || warmup < 0) {
    fprintf(stderr, "interleave: RUNS must be at least 1, WARMUP at least 0\n");
    return 2;
  }
  struct command a, b;
  int next = parse(argv, 3, argc, &a, runs);
  parse(argv, next, argc, &b, runs);

  drop_from_cache(a.argv[0]);
  drop_from_cache(b.argv[0]);
  for (int i = 0; i < warmup; ++i) {
    run_once(&a, -1);
    run_once(&b, -1);
  }
  for (int i = 0; i < runs; ++i) {
    run_once(&a, i);
    run_once(&b, i);
  }
  double med_a, med_b;
  report(&a, runs, &med_a);
  report(&b, runs, &med_b);
  printf("%s / %s: %.2fx (ratio of the medians, %d runs each, interleaved)\n", a.name, b.name, med_a / med_b, runs);
  printf("ratio %.1f %.1f %.3f %ld %ld\n", med_a, med_b, med_a / med_b, a.peak_kib, b.peak_kib);
  return 0;
}
