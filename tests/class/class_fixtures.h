// Running zorbi-class on a temporary class folder.
#pragma once

#include <string>
#include <vector>

#include "class/csv.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {

inline constexpr const char* kClassToolPath = ZORBI_CLASS_PATH;

inline RunResult RunClassTool(const TempDir& folder, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.working_directory = folder.path();
  return RunProgram(kClassToolPath, arguments, options);
}

// The rows of a CSV file that zorbi-class wrote, the header left out.
inline std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  CsvParse csv = ParseCsv(ReadFileBytes(path), ',');
  for (std::size_t i = 1; i < csv.records.size(); ++i) rows.push_back(csv.records[i].fields);
  return rows;
}

// The cells of grades.csv by their place.
enum GradesColumn { kGradesStatus = 7, kGradesDetail = 8, kGradesWrong = 9, kGradesSheet = 10 };

// A row's status with its detail, as one text ("left out: why").
inline std::string StatusOf(const std::vector<std::string>& row) {
  return row[kGradesDetail].empty() ? row[kGradesStatus] : row[kGradesStatus] + ": " + row[kGradesDetail];
}

}  // namespace zorbi::testing
