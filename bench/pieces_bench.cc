// The in-process pieces of a run: one whole assignment (key to key text), the
// number form, the checker's number conversion and one whole protocol.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/number_parse.h"
#include "checker/protocol_walk.h"
#include "common/command_line.h"
#include "common/text_file.h"
#include "generator/assignment.h"
#include "generator/assignment_body.h"
#include "generator/assignment_key.h"
#include "generator/format_scientific.h"
#include "generator/output_file_set.h"

namespace zorbi {
namespace {

Assignment MakeAssignment(const std::string& password) {
  return ComposeAssignment(*FoldPassword(UpperCaseText(password)), CommandLine(std::vector<std::string>{}));
}

// Password to key to the text of the solution key, written to /dev/null
// through the programs' own writer.
void BM_OneAssignment(benchmark::State& state) {
  for (auto _ : state) {
    Assignment a = MakeAssignment("heslo");
    TextWriter out("/dev/null", kSolutionUFile);
    out.Create();
    WriteAssignmentBody(out, a.variant, a.inputs, a.results, ResultForm::kValue);
    out.Close();
  }
}
BENCHMARK(BM_OneAssignment);

void BM_FormatScientific(benchmark::State& state) {
  // Values of every size and both signs, from raw bit patterns.
  std::vector<double> values;
  uint64_t bits = 0x3FF0000000000000;
  for (int i = 0; i < 1024; ++i) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    double v = std::bit_cast<double>((bits >> 2) | (bits & 0x8000000000000000u));
    values.push_back(v != v ? 1.0 : v);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatScientific(values[i++ & 1023]));
  }
}
BENCHMARK(BM_FormatScientific);

void BM_ParseNumber(benchmark::State& state) {
  const std::string_view texts[] = {" 1.23E-0003", "1.02e2Ampere", "-2.4E-9", "104", "1E$A", ".5",
                                    "111111111111111111111111111111111111111"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_number(texts[i++ % std::size(texts)]));
  }
}
BENCHMARK(BM_ParseNumber);

// Lines in memory, for the protocol walk without the disk.
class MemoryLines {
 public:
  explicit MemoryLines(const std::vector<std::string>& lines) : lines_(lines) {}
  bool AtEnd() const { return next_ == lines_.size(); }
  std::string ReadLine() { return lines_[next_++]; }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

struct CountingSink {
  std::size_t bytes = 0;
  void WriteLine(std::string_view line) { bytes += line.size() + 2; }
};

// The key of an assignment as lines, and a sheet with every answer typed in
// (the key's own lines behind one template line).
std::vector<std::string> KeyLines() {
  Assignment a = MakeAssignment("heslo");
  char path[] = "/tmp/zorbi-bench-XXXXXX";
  int fd = ::mkstemp(path);
  ::close(fd);
  TextWriter out(path, kSolutionUFile);
  out.Create();
  WriteAssignmentBody(out, a.variant, a.inputs, a.results, ResultForm::kValue);
  out.Close();
  TextReader in(path, 0x0011);
  in.Open();
  std::vector<std::string> lines;
  while (!in.AtEnd()) lines.push_back(in.ReadLine());
  in.Close();
  ::unlink(path);
  return lines;
}

void BM_OneProtocol(benchmark::State& state) {
  const std::vector<std::string> key = KeyLines();
  std::vector<std::string> sheet = {"Zadani ulohy."};
  sheet.insert(sheet.end(), key.begin(), key.end());
  for (auto _ : state) {
    MemoryLines key_lines(key), sheet_lines(sheet);
    CountingSink protocol;
    WriteProtocol(key_lines, sheet_lines, protocol);
    benchmark::DoNotOptimize(protocol.bytes);
  }
}
BENCHMARK(BM_OneProtocol);

}  // namespace
}  // namespace zorbi
