// The shipped drawing illustration/capacitor.svg: well-formed, 640 x 480,
// black on white, every quantity labelled, and it renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

// The copy in the source tree, not an installed one.
const std::string kDrawing = std::string(kSourceDir) + "/illustration/capacitor.svg";

// The program's path from PATH, or empty.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to three usual folders. A PATH that is set but empty yields no folder
  // at all, so nothing is found.
  std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry stands for the current folder, as in the shell: "/usr/bin::/bin" tries
    // ./program second.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Prints one problem per line; nothing when the drawing is as it should be.
constexpr const char* kCheckDrawing = R"(
import sys, xml.etree.ElementTree as ET
NS = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
if root.tag != NS + 'svg': print('root element is', root.tag)
for name, value in (('width', '640'), ('height', '480'), ('viewBox', '0 0 640 480')):
    if root.get(name) != value: print(name, 'is', root.get(name), 'not', value)
plain = {'#000', '#000000', 'black', '#fff', '#ffffff', 'white', 'none'}
for element in root.iter():
    for name in ('fill', 'stroke', 'color', 'stop-color'):
        value = element.get(name)
        if value is not None and value not in plain and not value.startswith('url(#'):
            print('colour', name, '=', value, 'on', element.tag)
    if element.get('style'): print('style attribute on', element.tag)
texts = [''.join(t.itertext()) for t in root.iter(NS + 'text')]
for label in ('a1', 'a2', 'a3', 'l', 'U', '\u03b51, \u03b31', '\u03b52, \u03b32', 'Stisknete ENTER'):
    if label not in texts: print('no text', repr(label))
dashed = [c for c in root.iter(NS + 'circle') if c.get('stroke-dasharray')]
if len(dashed) != 1: print(len(dashed), 'dashed circles, not the one of the layer interface')
)";

TEST(Illustration, IsWellFormedMonochrome640By480AndLabelled) {
  std::string python = FindOnPath("python3");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed; the drawing was not parsed";
  // The drawing's path follows the script given to -c and so arrives as sys.argv[1]. A drawing
  // that does not parse raises an exception, which shows as a nonzero exit code; one that parses
  // but breaks a rule still exits with 0 and is caught by the text on standard output.
  RunResult run = RunProgram(python, {"-c", kCheckDrawing, kDrawing});
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_output, "");
}

TEST(Illustration, RendersTo640By480Pixels) {
  std::string rasterizer = FindOnPath("rsvg-convert");
  if (rasterizer.empty()) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin); the drawing was not rendered";
  }
  TempDir folder;
  RunResult run = RunProgram(rasterizer, {"--format=png", "--output=" + (folder / "capacitor.png"), kDrawing});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "");
  std::string png = ReadFileBytes(folder / "capacitor.png");
  // The reads below reach byte 23: the signature takes 8 bytes, the chunk length 4 and the chunk
  // type 4, then width and height follow at 16 and 20. Stopping at a shorter file keeps them in
  // range.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto big_endian = [&png](std::size_t at) {
    unsigned value = 0;
    // PNG stores numbers highest byte first: 640 is 00 00 02 80, and 2 << 8 | 0x80 gives 640.
    // Without the cast a signed char of 0x80 would be negative, and its sign bits would overwrite
    // the higher bytes.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  EXPECT_EQ(big_endian(16), 640u);
  EXPECT_EQ(big_endian(20), 480u);
}

}  // namespace
}  // namespace zorbi::testing
