// The words of the pages and tables a grading writes, one table per
// language, so that a page never mixes two. The sheets' own text (labels,
// units, a student's answer) is never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorbi {

enum class PageLanguage { kEnglish, kCzech };

// The language of `code` ("en", "cs"); false for any other code.
bool PageLanguageFromCode(std::string_view code, PageLanguage* language);
std::string_view CodeOfPageLanguage(PageLanguage language);

// A text with "{1}", "{2}", ... for what is filled in.
using WordsWithGaps = std::string_view;

struct PageWords {
  std::string_view code;  // the page's lang attribute
  // The report and the feedback.
  std::string_view results_title;
  std::string_view feedback_title;
  std::string_view sheets_left_out;
  std::string_view key;
  WordsWithGaps accepted_of;  // {1} of {2} accepted
  // Headings of the class table, the feedback and the tables' columns.
  std::string_view name, id, variant, accepted, total, status, wrong_results;
  std::string_view label, student_text, reason;
  std::string_view yes, no;
  std::string_view detail, percent, grade_mark;
  std::string_view grades_columns[11];
  std::string_view results_columns[8];
  // Statuses.
  std::string_view judged, no_sheet_returned, left_out;
  // What went wrong beside the answers.
  std::string_view note_no_results, note_other_assignment;
  WordsWithGaps note_labels_shift;  // {1}: the sheet's line
  WordsWithGaps note_not_judged;    // {1}: how many
  // Reasons of a result.
  std::string_view no_line, no_answer, not_a_number, not_zero, wrong_sign, off_by_more, not_judged;
  std::string_view decimal_comma;      // a wrong answer with a comma
  WordsWithGaps comma_accepted;        // accepted, read as {1}
  std::string_view comma_would_pass;   // behind either: with a point it would be accepted
  WordsWithGaps power_written;         // {1}: what was written for the power of ten, {2}: read as
  WordsWithGaps power_as_e;            // {1}: the same number written with E
  std::string_view power_would_pass;
  WordsWithGaps factor_in_unit;        // {1}: the unit the number is right in, {2}: the key's unit, {3}: the factor
  WordsWithGaps factor_written;        // {1}: the unit the student wrote
  WordsWithGaps factor_plain;          // {1}: the factor, no unit to name
  // The class at a glance.
  std::string_view summary, scores, judged_heading, answered, most_common_reason, other_reason;
  WordsWithGaps sheets_judged;  // {1} of {2} sheets judged, {3} left out
  std::string_view statistics_columns[7];
};

const PageWords& WordsFor(PageLanguage language);

// `words` with its gaps filled by `fill` in order.
std::string Filled(WordsWithGaps words, std::initializer_list<std::string_view> fill);

}  // namespace zorbi
