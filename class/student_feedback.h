// One graded student's feedback, to be handed to him: his results with the
// marks and the reasons, never a key value. As a page and as plain text, for
// feedback/<id>.html and .txt and for whoever shows a student his grading.
#pragma once

#include <string>
#include <vector>

#include "class/page_words.h"

namespace zorbi {

struct FeedbackLine {
  std::string label;
  std::string answer;  // what he wrote behind the "="
  bool accepted = false;
  std::string reason;  // empty for an accepted answer written as the checker reads numbers
};

struct StudentFeedback {
  std::string id;
  std::string name;
  int accepted = 0;
  int total = 0;
  std::string status;
  std::vector<FeedbackLine> results;
};

// The page: UTF-8, no script, nothing fetched.
std::string FeedbackPage(const StudentFeedback& feedback, const PageWords& words);
// The text: UTF-8, CR LF behind each line.
std::string FeedbackText(const StudentFeedback& feedback, const PageWords& words);

}  // namespace zorbi
