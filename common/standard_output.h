// Standard output as a file whose every write is checked: what a program
// prints there either arrives or the program learns the host's error.
#pragma once

#include <string_view>

namespace zorbi {

// Called first thing, before EnsureStandardStreams: a standard output that
// is closed at the start takes nothing, and every later write reports so,
// although the null device then stands in its place.
void NoteStandardOutputAtStart();

// Writes all of `text`; 0, else the host's error number (a write that
// stores nothing is a full disk).
int WriteStandardOutput(std::string_view text);

// Closes standard output, so that an error the host reports only then (a
// full disk, a network file) is seen; 0, else the host's error number.
int CloseStandardOutput();

}  // namespace zorbi
