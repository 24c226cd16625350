// Where the writers of sheets, keys and protocols put their lines.
#pragma once

#include <string_view>

namespace zorbi {

// A line sink takes whole lines; the sink decides what ends them (a TextWriter
// writes CR LF behind each) and where they go. The writers of the lines never
// know, so one sheet can go to several files at once.
class LineSink {
 public:
  virtual void WriteLine(std::string_view text) = 0;

 protected:
  ~LineSink() = default;
};

}  // namespace zorbi
