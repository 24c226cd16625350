#include "checker/checker_driver.h"

#include <cstdint>
#include <string>

#include "checker/protocol_walk.h"
#include "common/command_line.h"
#include "common/information_option.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

// Failure-site segments: which of the three files failed.
constexpr uint16_t kKeySegment = 0x0011;
constexpr uint16_t kSheetSegment = 0x0012;
constexpr uint16_t kProtocolSegment = 0x0013;

constexpr const char* kKeyFileName = "zorbi_u.dat";
constexpr const char* kSheetFileName = "zorbi_s.txt";

constexpr const char* kUsageText =
    "Usage: zorbi-check [ignored ignored ignored PREFIX]\n"
    "Reads the solution key zorbi_u.dat and the filled-in sheet zorbi_s.txt\n"
    "from the current directory and writes the protocol PREFIXzorbi_p.txt:\n"
    "the key's head, then the student's result lines, each wrong one behind\n"
    "the byte 0xDB. PREFIX is put in front of the name as it is; a directory\n"
    "needs its closing slash.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int RunChecker(int argc, char** argv) {
  CommandLine command_line(argc, argv);
  if (PrintInformationIfAsked(command_line, "zorbi-check", kUsageText)) return 0;

  // 1. The three names. The path is opened as built, never cut: a shortened
  // path could name an unrelated file.
  const std::string protocol_prefix = command_line.Argument(4);
  TextReader key(kKeyFileName, kKeySegment);
  TextReader sheet(kSheetFileName, kSheetSegment);
  TextWriter protocol(protocol_prefix + "zorbi" + "_p.txt", kProtocolSegment);

  // 2. Both inputs open before the protocol is created, the key first.
  key.Open();
  sheet.Open();
  protocol.Create();

  // 3.-6. Head copy, sheet skip, result walk.
  WriteProtocol(key, sheet, protocol);

  // 7. Closes in this order.
  sheet.Close();
  key.Close();
  protocol.Close();
  return 0;
}

}  // namespace zorbi
