// The marks a teacher gives by the percentage of results accepted, as
// `grade --scale` takes them: "1:90,2:75,3:60,4:45,5:0" gives 1 from 90 %
// up, 2 from 75 %, and so on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

class MarkScale {
 public:
  // The scale of `text`; false, and `why` told, when it is none: each step
  // a mark and a lowest percentage (a whole number 0..100), the percentages
  // falling, the last 0 so that every score has a mark. An empty text is
  // the empty scale.
  static bool FromText(std::string_view text, MarkScale* scale, std::string* why);

  bool empty() const { return steps_.empty(); }
  // The mark of `accepted` of `total`; empty without a scale or a total.
  std::string MarkOf(int accepted, int total) const;

 private:
  struct Step {
    std::string mark;
    int lowest_percent;
  };
  std::vector<Step> steps_;
};

}  // namespace zorbi
