// The floor of the web server's load benchmark: the same submissions as
// bench/web_load.py sends over HTTP, made in process without HTTP: each
// sheet filled in, kept (on the disk, renamed in) and graded, through the
// same calls the server's handler makes. Prints the median and the 99th
// percentile of one submission in microseconds.
// Its peak memory too.
//   web_floor CLASSDIR PLAN   (PLAN: one submission a line, id and answers tab-separated)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "web/class_access.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_floor CLASSDIR PLAN\n");
    return 64;
  }
  zorbi::ClassAccess access(argv[1]);
  std::ifstream plan(argv[2]);
  std::vector<double> micros;
  std::string line;
  while (std::getline(plan, line)) {
    std::istringstream cells(line);
    std::string id;
    std::getline(cells, id, '\t');
    std::vector<std::string> answers;
    for (std::string answer; std::getline(cells, answer, '\t');) answers.push_back(answer);
    const auto started = std::chrono::steady_clock::now();
    std::optional<zorbi::Student> student = access.StudentById(id);
    std::string error;
    std::optional<std::string> sheet = student ? access.SheetText(*student, &error) : std::nullopt;
    zorbi::Attempt attempt;
    if (!sheet) return std::fprintf(stderr, "web_floor: no sheet of %s\n", id.c_str()), 1;
    const zorbi::FilledSheet filled = zorbi::FillSheet(*sheet, student->variant, answers);
    if (!filled.problem.empty() || !access.Submit(*student, filled.bytes, &attempt, &error))
      return std::fprintf(stderr, "web_floor: %s: %s%s\n", id.c_str(), filled.problem.c_str(), error.c_str()), 1;
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
  }
  if (micros.empty()) return 1;
  std::sort(micros.begin(), micros.end());
  // The peak of the resident memory, as Linux tells it (the benchmark runs there).
  long peak_kib = 0;
  std::ifstream status("/proc/self/status");
  for (std::string entry; std::getline(status, entry);)
    if (entry.starts_with("VmHWM:")) peak_kib = std::stol(entry.substr(6));
  std::printf("submissions %zu median_us %.1f p99_us %.1f peak_kib %ld\n", micros.size(), micros[micros.size() / 2],
              micros[std::min(micros.size() - 1, micros.size() * 99 / 100)], peak_kib);
  return 0;
}
