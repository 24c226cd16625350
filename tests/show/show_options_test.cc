/*
 * Feeds argument lists to ParseShowOptions and checks either the options it returns or the message
 * in its error field. The table of accepted lines compares the whole row each time, so a switch
 * that also alters an unrelated option is caught. The table of refused lines compares only a part
 * of the message, which leaves the other wording free.
 */
#include "show/show_options.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

using Action = ShowOptions::Action;

TEST(ShowOptions, SwitchesInAnyLetterCase) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    // nullopt means that no wait was given, which differs from the zero seconds of /W0.
    std::optional<int> wait_seconds;
    bool key_only, ascii, fade_in, leave_on_screen;
  };
  // Leading zeros are accepted in a wait, and five digits still fit. A wait is recorded even
  // beside /ver, where the action is to tell the version.
  const Case kCases[] = {
      {{}, Action::kShow, std::nullopt, false, false, false, false},
      {{"/W5"}, Action::kShow, 5, false, false, false, false},
      {{"/w12"}, Action::kShow, 12, false, false, false, false},
      {{"/W0"}, Action::kShow, 0, false, false, false, false},
      {{"/W007"}, Action::kShow, 7, false, false, false, false},
      {{"/W99999"}, Action::kShow, 99999, false, false, false, false},
      {{"/W3", "/W9"}, Action::kShow, 9, false, false, false, false},  // the last wait counts
      {{"/KEY", "/W5"}, Action::kShow, 5, true, false, false, false},
      {{"/key"}, Action::kShow, std::nullopt, true, false, false, false},
      {{"/Her"}, Action::kShow, std::nullopt, false, true, false, false},
      {{"/fad"}, Action::kShow, std::nullopt, false, false, true, false},
      {{"/DiS"}, Action::kShow, std::nullopt, false, false, false, true},
      {{"/VER"}, Action::kVersion, std::nullopt, false, false, false, false},
      {{"/ver", "/W2"}, Action::kVersion, 2, false, false, false, false},
      {{"--version"}, Action::kVersion, std::nullopt, false, false, false, false},
      {{"--help"}, Action::kHelp, std::nullopt, false, false, false, false},
      {{"/?"}, Action::kHelp, std::nullopt, false, false, false, false},
      // Hardware switches change nothing.
      {{"/CGA", "/ega", "/Vga", "/PAR", "/oak", "/ATI", "/tri", "/TNG", "/vsa"},
       Action::kShow, std::nullopt, false, false, false, false},
  };
  for (const Case& c : kCases) {
    ParsedShowOptions parsed = ParseShowOptions(c.arguments);
    std::string label = ::testing::PrintToString(c.arguments);
    // Stops here because the options of a refused line are not worth comparing. The message reads
    // *parsed.error only when the assertion fails, which is just when an error is present.
    ASSERT_FALSE(parsed.error) << label << ": " << *parsed.error;
    EXPECT_EQ(parsed.options.action, c.action) << label;
    EXPECT_EQ(parsed.options.wait_seconds, c.wait_seconds) << label;
    EXPECT_EQ(parsed.options.key_only, c.key_only) << label;
    EXPECT_EQ(parsed.options.ascii, c.ascii) << label;
    EXPECT_EQ(parsed.options.fade_in, c.fade_in) << label;
    EXPECT_EQ(parsed.options.leave_on_screen, c.leave_on_screen) << label;
  }
}

TEST(ShowOptions, RejectsWhatIsNoSwitch) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message_part;
  };
  // A /W without digits gets its own message, while /W5x and /W-1 count as unknown switches. Six
  // digits are too long, one more than the /W99999 accepted above. A lone slash is reported as an
  // argument, not as a switch.
  const Case kCases[] = {
      {{"/XYZ"}, "unknown switch /XYZ"},
      {{"/W"}, "needs the seconds"},
      {{"/w"}, "needs the seconds"},
      {{"/W5x"}, "unknown switch /W5x"},
      {{"/W-1"}, "unknown switch /W-1"},
      {{"/W123456"}, "too long"},
      {{"/VGA2"}, "unknown switch /VGA2"},
      {{"/KEYS"}, "unknown switch /KEYS"},
      {{"-x"}, "unknown switch -x"},
      {{"--helpme"}, "unknown switch --helpme"},
      {{"picture.svg"}, "unexpected argument \"picture.svg\""},
      {{"/"}, "unexpected argument"},
      {{"/VGA", "/NOPE", "/W5"}, "unknown switch /NOPE"},  // one bad switch spoils the line
  };
  for (const Case& c : kCases) {
    ParsedShowOptions parsed = ParseShowOptions(c.arguments);
    std::string label = ::testing::PrintToString(c.arguments);
    // The next check dereferences the error, so a line accepted by mistake has to end the test
    // here.
    ASSERT_TRUE(parsed.error) << label;
    EXPECT_NE(parsed.error->find(c.message_part), std::string::npos) << label << ": " << *parsed.error;
  }
}

}  // namespace
}  // namespace zorbi
