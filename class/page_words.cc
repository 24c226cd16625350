/*
 * Holds the texts of the result pages and tables in two constant sets, one for each language, and
 * looks a set up by language. A language code is first turned into a PageLanguage, WordsFor then
 * gives its set, and Filled puts values into the phrases that have numbered gaps. Nothing here
 * changes at run time, so the sets can be shared freely.
 */
#include "class/page_words.h"

namespace zorbi {
namespace {

// The English words are those the tables and the report have always had.
constexpr PageWords kEnglish = {
    .code = "en",
    .results_title = "Results",
    .feedback_title = "Feedback",
    .sheets_left_out = "Sheets left out",
    .key = "key",
    .accepted_of = "{1} of {2} accepted",
    .name = "Name",
    .id = "id",
    .variant = "Variant",
    .accepted = "Accepted",
    .total = "Total",
    .status = "Status",
    .wrong_results = "Wrong results",
    .label = "Result",
    .student_text = "Your answer",
    .reason = "Reason",
    .yes = "yes",
    .no = "no",
    .detail = "Detail",
    .percent = "%",
    .grade_mark = "Mark",
    .grades_columns = {"id", "name", "variant", "accepted", "total", "percent", "mark", "status", "detail",
                       "wrong results", "sheet"},
    .results_columns = {"id", "label", "key value", "student text", "value read", "deviation %", "accepted",
                        "reason"},
    .judged = "judged",
    .no_sheet_returned = "no sheet returned",
    .left_out = "left out",
    .note_no_results = "no result section: the sheet has no line of plus signs, nothing was judged",
    .note_other_assignment = "the given values differ from the key's: a sheet of another assignment?",
    .note_labels_shift = "the labels differ from the key's from sheet line {1} on: lines added or removed?",
    .note_not_judged = "{1} results not judged: the sheet's result section is shorter",
    .no_line = "no line: the sheet's results end here",
    .no_answer = "no answer",
    .not_a_number = "not a number",
    .not_zero = "not 0",
    .wrong_sign = "wrong sign",
    .off_by_more = "off by more than 5 %",
    .not_judged = "not judged (the sheet's results ended)",
    .decimal_comma = "a comma in the number: write a decimal point",
    .comma_accepted = "accepted as {1}, but a comma in the number: write a decimal point",
    .comma_would_pass = "; with a point it is accepted",
    .power_written = "the power of ten written as {1} is not read (read as {2})",
    .power_as_e = ": write it with E, as {1}",
    .power_would_pass = "; so written it is accepted",
    .factor_in_unit = "the number is right in {1}, the result is asked in {2} (a factor of {3})",
    .factor_written = "; written: {1}",
    .factor_plain = "right but for a factor of {1}: a unit prefix?",
    .summary = "The class at a glance",
    .scores = "Scores (students by the percentage of results accepted)",
    .judged_heading = "Judged",
    .answered = "Answered",
    .most_common_reason = "Most common reason when wrong",
    .other_reason = "other reasons",
    .sheets_judged = "{1} of {2} sheets judged, {3} left out",
    .statistics_columns = {"label", "judged", "answered", "accepted", "accepted %", "most common reason when wrong",
                           "times"},
};

// The same fields as the English set, in the same order, as designated initializers must follow
// the declaration. The column lists must match the English ones position by position: 11 for
// grades, 8 for results, 7 for statistics. A gap's number ties it to a value, not to a place in
// the sentence, so 7 and 9 give "7 of 9 accepted" and "přijato 7 z 9" from one call. Phrases that
// begin with "; " or ": " continue another phrase, and that punctuation belongs to them.
constexpr PageWords kCzech = {
    .code = "cs",
    .results_title = "Výsledky",
    .feedback_title = "Hodnocení",
    .sheets_left_out = "Vynechané listy",
    .key = "klíč",
    .accepted_of = "přijato {1} z {2}",
    .name = "Jméno",
    .id = "id",
    .variant = "Varianta",
    .accepted = "Přijato",
    .total = "Celkem",
    .status = "Stav",
    .wrong_results = "Chybné výsledky",
    .label = "Výsledek",
    .student_text = "Vaše odpověď",
    .reason = "Důvod",
    .yes = "ano",
    .no = "ne",
    .detail = "Podrobnosti",
    .percent = "%",
    .grade_mark = "Známka",
    .grades_columns = {"id", "jméno", "varianta", "přijato", "celkem", "procento", "známka", "stav", "podrobnosti",
                       "chybné výsledky", "list"},
    .results_columns = {"id", "výsledek", "hodnota klíče", "text studenta", "přečtená hodnota", "odchylka %",
                        "přijato", "důvod"},
    .judged = "posouzeno",
    .no_sheet_returned = "list neodevzdán",
    .left_out = "vynecháno",
    .note_no_results = "chybí oddíl výsledků: list nemá řádek plusů, nic nebylo posouzeno",
    .note_other_assignment = "zadané hodnoty se liší od klíče: list jiného zadání?",
    .note_labels_shift = "popisky se liší od klíče od řádku listu {1}: přidané nebo smazané řádky?",
    .note_not_judged = "neposouzených výsledků: {1}; oddíl výsledků listu je kratší",
    .no_line = "chybí řádek: výsledky listu zde končí",
    .no_answer = "bez odpovědi",
    .not_a_number = "není číslo",
    .not_zero = "není 0",
    .wrong_sign = "špatné znaménko",
    .off_by_more = "odchylka větší než 5 %",
    .not_judged = "neposouzeno (výsledky listu skončily)",
    .decimal_comma = "čárka v čísle: pište desetinnou tečku",
    .comma_accepted = "přijato jako {1}, ale v čísle je čárka: pište desetinnou tečku",
    .comma_would_pass = "; s tečkou je přijato",
    .power_written = "mocnina deseti zapsaná jako {1} se nečte (přečteno {2})",
    .power_as_e = ": pište ji s E, jako {1}",
    .power_would_pass = "; tak zapsáno je přijato",
    .factor_in_unit = "číslo je správně v {1}, výsledek se žádá v {2} (faktor {3})",
    .factor_written = "; zapsáno: {1}",
    .factor_plain = "správně až na faktor {1}: předpona jednotky?",
    .summary = "Třída v přehledu",
    .scores = "Výsledky (studenti podle procenta přijatých výsledků)",
    .judged_heading = "Posouzeno",
    .answered = "Odpovězeno",
    .most_common_reason = "Nejčastější důvod chyby",
    .other_reason = "jiné důvody",
    .sheets_judged = "posouzeno {1} z {2} listů, vynecháno {3}",
    .statistics_columns = {"výsledek", "posouzeno", "odpovězeno", "přijato", "přijato %", "nejčastější důvod chyby",
                           "kolikrát"},
};

}  // namespace

// The codes come from the sets themselves, so they are spelled in one place. The match is exact:
// "CS" or "cs-CZ" is refused.
bool PageLanguageFromCode(std::string_view code, PageLanguage* language) {
  if (code == kEnglish.code) {
    *language = PageLanguage::kEnglish;
  } else if (code == kCzech.code) {
    *language = PageLanguage::kCzech;
  } else {
    // An unknown code leaves `*language` as the caller had it.
    return false;
  }
  return true;
}

// The inverse of PageLanguageFromCode: the code given here is accepted there.
std::string_view CodeOfPageLanguage(PageLanguage language) { return WordsFor(language).code; }

// Whatever is not Czech gets English, so a further language needs a branch here as well as in
// PageLanguageFromCode. The reference stays valid to the end of the program.
const PageWords& WordsFor(PageLanguage language) { return language == PageLanguage::kCzech ? kCzech : kEnglish; }

// One pass from left to right: text put into a gap is not scanned again, so a value that itself
// contains "{2}" appears as it is. The 16 extra bytes are only a first reservation; longer values
// make the string grow.
std::string Filled(WordsWithGaps words, std::initializer_list<std::string_view> fill) {
  std::string text;
  text.reserve(words.size() + 16);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // "{n}" with one digit n from 1.
    if (words[i] == '{' && i + 2 < words.size() && words[i + 2] == '}' && words[i + 1] >= '1' && words[i + 1] <= '9') {
      // Gaps count from 1 and `fill` from 0: "{1}" takes the first value.
      const std::size_t which = static_cast<std::size_t>(words[i + 1] - '1');
      // A gap without a value vanishes: "{3}" with two values given leaves nothing in the text.
      if (which < fill.size()) text.append(fill.begin()[which]);
      // Two here and one from the loop step over the gap's three characters.
      i += 2;
      continue;
    }
    // Braces that form no gap, as in "{0}" or "{12}", are copied like other text.
    text.push_back(words[i]);
  }
  return text;
}

}  // namespace zorbi
