// One stream of lines sent to several sinks at once.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/line_sink.h"

namespace zorbi {

// Each line goes to every sink, in their order: one sheet, written once, lands
// in the student's folder, the print copy, the archive and the print page.
class LineFanOut final : public LineSink {
 public:
  LineFanOut(std::initializer_list<LineSink*> sinks) : sinks_(sinks) {}
  void WriteLine(std::string_view text) override {
    for (LineSink* sink : sinks_) sink->WriteLine(text);
  }

 private:
  std::vector<LineSink*> sinks_;
};

}  // namespace zorbi
