/*
 * Owns copies of the arguments; the pointers are taken once texts_ has stopped growing, as growth
 * could move the characters.
 */
#include "common/program_arguments.h"

namespace zorbi {

ProgramArguments::ProgramArguments(int argc, char** argv) : texts_(HostArguments(argc, argv)) {
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

}  // namespace zorbi
