#include "checker/checker_driver.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "checker/checker_files.h"
#include "checker/protocol_walk.h"
#include "common/command_line.h"
#include "common/failure_stop.h"
#include "common/information_option.h"
#include "common/text_file.h"
#include "common/write_all.h"

namespace zorbi {
namespace {

constexpr const char* kUsageText =
    "Usage: zorbi-check [ignored ignored ignored PREFIX]\n"
    "Reads the solution key zorbi_u.dat and the filled-in sheet zorbi_s.txt\n"
    "from the current directory and writes the protocol PREFIXzorbi_p.txt:\n"
    "the key's head, then the student's result lines, each wrong one behind\n"
    "the byte 0xDB. PREFIX is put in front of the name as it is; a directory\n"
    "needs its closing slash.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// A line on standard error when the walk judged nothing, or ended on the
// sheet's side: the protocol is then short of what the teacher expects, and
// its length alone would not say why.
std::string WalkNote(const ProtocolOutcome& outcome) {
  if (outcome.pairs_judged == 0) {
    const char* file = outcome.end == WalkEnd::kKeyAtEnd ? kKeyFileName : kSheetFileName;
    return std::string("zorbi-check: ") + file +
           ": no result was judged: no result section found (a line with 13 plus signs in a row)\n";
  }
  if (outcome.end == WalkEnd::kSheetAtEnd || outcome.end == WalkEnd::kSheetMarker) {
    return std::string("zorbi-check: ") + kSheetFileName + ": its result section ended before the key's, after " +
           std::to_string(outcome.pairs_judged) + " pairs; the key's results behind them were not judged\n";
  }
  return {};
}

}  // namespace

int RunChecker(int argc, char** argv) {
  CommandLine command_line(argc, argv);
  if (PrintInformationIfAsked(command_line, "zorbi-check", kUsageText)) return 0;
  SetStopContext({"zorbi-check", {command_line.Argument(4)}, false});

  // 1. The three names. The path is opened as built, never cut: a shortened
  // path could name an unrelated file.
  const std::string protocol_prefix = command_line.Argument(4);
  TextReader key(kKeyFileName, kKeySegment);
  TextReader sheet(kSheetFileName, kSheetSegment);
  TextWriter protocol(protocol_prefix + kProtocolFileName, kProtocolSegment);

  // 2. Both inputs open before the protocol is created, the key first.
  key.Open();
  sheet.Open();
  // The protocol is never written through a symbolic link: in a student's
  // folder it could point at any file of the teacher's.
  protocol.CreateRefusingLink();

  // 3.-6. Head copy, sheet skip, result walk.
  const ProtocolOutcome outcome = WriteProtocol(key, sheet, protocol);

  // 7. Closes in this order.
  sheet.Close();
  key.Close();
  protocol.Close();
  WriteAll(STDERR_FILENO, WalkNote(outcome));
  return 0;
}

}  // namespace zorbi
