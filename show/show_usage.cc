/*
 * Holds the fixed help text that RunShow prints for --help, -h and /?; its switch list is written
 * by hand, so a switch added to ApplySwitch has to be added here too.
 */
#include "show/show_usage.h"

namespace zorbi {

std::string ShowUsageText() {
  // Adjacent literals join into one string, so each printed line needs its own \n at the end.
  return "Usage: zorbi-show [/Wnn] [/KEY] [/FAD] [/HER] [/DIS] [/VER] [other display switches]\n"
         "Shows the picture of the cylindrical capacitor with two dielectric layers\n"
         "until a key is pressed.\n"
         "\n"
         "  /Wnn      end after nn seconds unless a key is pressed first (/W0: at once)\n"
         "  /KEY      only a key ends the picture; /Wnn is ignored\n"
         "  /FAD      reveal the picture row by row\n"
         "  /HER      draw with plain ASCII characters\n"
         "  /DIS      draw the picture, do not wait, leave it on the screen\n"
         "  /VER      print the version and end\n"
         "  /CGA /EGA /VGA /PAR /OAK /ATI /TRI /TNG /VSA\n"
         "            accepted; they select display hardware and do nothing here\n"
         "  --help    this text      --version  the version\n"
         "\n"
         "Switches may be written in any letter case. Without a terminal the picture\n"
         "is printed once. Exit code 0, or 2 for a switch that is not understood.\n";
}

}  // namespace zorbi
