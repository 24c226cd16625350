// The class at a glance: how many sheets were judged, the spread of the
// scores, and per result label how many answered, how many were accepted
// and the most common reason when wrong. Counts only, a few per label:
// nothing is kept of a student once he is added.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "class/page_words.h"
#include "class/student_feedback.h"
#include "class/table_format.h"
#include "common/line_sink.h"

namespace zorbi {

class ClassStatistics {
 public:
  // Scores in tenths: 0-9 %, 10-19 %, ..., 90-99 %, and 100 % on its own.
  static constexpr std::size_t kScoreBars = 11;

  explicit ClassStatistics(const PageWords& words);

  // A student whose sheet was judged, with his results.
  void AddJudged(int accepted, int total, const std::vector<FeedbackLine>& results);
  // A student whose sheet was left out.
  void AddLeftOut() { ++left_out_; }
  // A student of the class, whatever came of him.
  void AddStudent() { ++students_; }

  struct Label {
    std::string label;
    int judged = 0;    // students whose judged sheet asks for it
    int answered = 0;  // of them, who wrote an answer
    int accepted = 0;
    std::string most_common_reason;  // when wrong; empty when none was
    int most_common_times = 0;
  };
  // Every label, the hardest first (the smallest share accepted), labels of
  // one share in the order they first came.
  std::vector<Label> Labels() const;

  int students() const { return students_; }
  int judged() const { return judged_; }
  int left_out() const { return left_out_; }
  const std::array<int, kScoreBars>& scores() const { return scores_; }

 private:
  struct Counts {
    std::string label;
    int judged = 0;
    int answered = 0;
    int accepted = 0;
    std::vector<int> wrong_by_kind;  // by the index of the reason's kind in kinds_
  };
  std::size_t KindOf(const std::string& reason) const;

  const PageWords& words_;
  std::vector<std::string> kind_starts_;  // how each kind of reason begins
  std::vector<std::string> kind_shown_;   // how it is shown; the last: other reasons
  std::vector<Counts> labels_;            // in the order they first came
  std::array<int, kScoreBars> scores_{};
  int students_ = 0;
  int judged_ = 0;
  int left_out_ = 0;
};

// statistics.csv: a row per label, the hardest first.
void WriteStatisticsTable(LineSink& table, const ClassStatistics& statistics, const PageWords& words,
                          const TableFormat& format);

// The summary that opens report.html: the sheets judged, the scores as a bar
// chart drawn in inline SVG, and the labels' table.
void WriteClassSummary(LineSink& page, const ClassStatistics& statistics, const PageWords& words);

}  // namespace zorbi
