/*
 * Runs the generator from the command line to the written files. A 16-bit key is derived from the
 * command line, an assignment is composed from that key, and its texts go out to the files named
 * in it. Failures don't come back as return values; the stop context and the further stop line set
 * up beforehand shape what the user then reads.
 */
#include "generator/generator_driver.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "common/failure_stop.h"
#include "common/information_option.h"
#include "common/installed_templates.h"
#include "generator/assignment.h"
#include "generator/assignment_files.h"
#include "generator/assignment_key.h"
#include "generator/output_file_set.h"
#include "generator/extended.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-gen [PASSWORD|XXX] [PREFIX2] [PREFIX3] [PREFIX4]\n"
    "Turns a password into a homework assignment on a two-layer cylindrical capacitor.\n"
    "\n"
    "  PASSWORD  any text without blanks; XXX (in any letter case) asks for it at a prompt\n"
    "  PREFIX2   put in front of zorbi_z1.txt..zorbi_z3.txt (read), zorbi_s.txt, zorbi_u.dat\n"
    "  PREFIX3   put in front of zorbi_z.txt and zorbi_v.dat (both appended to)\n"
    "  PREFIX4   put in front of zorbi_st.txt\n"
    "A prefix is used as it stands: give a directory with its closing slash (OUT/).\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// Behind the failure for a missing template: where the samples that came
// with the program lie.
std::string WhereTheSampleTemplatesAre(const std::string& path, int code) {
  // Only a missing file or folder earns the hint; an empty string adds nothing for other failures.
  if (code != kFileNotFound && code != kPathNotFound) return {};
  bool template_path = false;
  // Comparing the end of the path ignores the user's prefix: OUT/zorbi_z2.txt matches, while the
  // sheet zorbi_z.txt does not.
  for (ProblemVariant variant : {ProblemVariant(1), ProblemVariant(2), ProblemVariant(3)})
    template_path = template_path || path.ends_with(TemplateName(variant));
  if (!template_path) return {};
  if (const std::optional<std::string> folder = InstalledTemplateFolder())
    return "the sample templates zorbi_z1.txt..zorbi_z3.txt are in " + *folder +
           "; copy them to where the sheets are written";
  std::string looked;
  for (const std::string& place : InstalledTemplatePlaces()) looked += (looked.empty() ? "" : ", ") + place;
  return "no sample templates zorbi_z1.txt..zorbi_z3.txt are installed beside the program (looked in " +
         (looked.empty() ? std::string("no place: the host does not say where the program lies") : looked) + ")";
}

}  // namespace

int RunGenerator(int argc, char** argv) {
  // Before any number is computed: nothing inherited may change a result.
  PrepareExtendedArithmetic();
  CommandLine command_line(argc, argv);
  if (PrintInformationIfAsked(command_line, "zorbi-gen", kUsage)) return 0;

  // Set before the key is derived, so that a failure in any later step already has the program
  // name and the three prefixes.
  SetStopContext({"zorbi-gen",
                  {command_line.Argument(2), command_line.Argument(3), command_line.Argument(4)},
                  command_line.HasMoreWords()});
  SetFurtherStopLine(WhereTheSampleTemplatesAre);

  // With 16 bits there are 65536 keys, so two passwords can lead to the same one.
  uint16_t key = DeriveAssignmentKey(command_line);
  Assignment assignment = ComposeAssignment(key, command_line);
  WriteAllFiles(assignment.files, assignment.variant, assignment.inputs, assignment.results);
  return 0;
}

}  // namespace zorbi
