#include "class/kept_sheets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "class/replaced_file.h"
#include "class/roster.h"
#include "class/sheet_hash.h"
#include "class/student_id.h"
#include "class/utf8_text.h"
#include "common/platform.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

constexpr std::string_view kArrivalsName = "arrivals.csv";

// An arrivals table is a row for every sheet given; far below this.
constexpr std::size_t kLargestArrivals = 16 << 20;

struct Arrival {
  int number = 0;
  std::string hash;
  std::string grading;
  std::string source;
};

std::string ArrivalsPath(const ClassFolder& folder, const std::string& id) {
  return folder.kept_sheets(id) + "/" + std::string(kArrivalsName);
}

// The number of a kept sheet's name ("0007.txt"), 0 for any other name.
int NumberOfName(std::string_view name) {
  if (name.size() < 8 || !name.ends_with(".txt")) return 0;
  name.remove_suffix(4);
  if (name.size() > 6) return 0;
  int number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The rows of a student's arrivals table; none when he has no folder yet.
// The table is the class's own: one that cannot be read ends the run.
std::vector<Arrival> ReadArrivals(const ClassFolder& folder, const std::string& id) {
  std::vector<Arrival> arrivals;
  const std::string path = ArrivalsPath(folder, id);
  std::string bytes;
  const int error = ReadRegularFile(kNoFolder, path, kLargestArrivals, bytes);
  if (error != 0) {
    if (IsMissingFileError(error, path)) return arrivals;
    if (error < 0) StopRefused(path + ": " + UnusableFileText(error) + "; the kept sheets' table must be a file");
    StopOnHostError(error, path, {kArrivalsFile, kOpOpen});
  }
  const CsvParse csv = ParseCsv(bytes, ',');
  for (std::size_t i = 1; i < csv.records.size(); ++i) {
    const std::vector<std::string>& cells = csv.records[i].fields;
    if (cells.size() < 5) StopRefused(path + ":" + std::to_string(csv.records[i].line) + ": a row needs five cells");
    const int number = NumberOfName(cells[0] + ".txt");
    if (number == 0) StopRefused(path + ":" + std::to_string(csv.records[i].line) + ": no sheet number");
    arrivals.push_back({number, cells[2], cells[3], cells[4]});
  }
  return arrivals;
}

// A kept sheet's number as its name writes it ("0007").
std::string NumberText(int number) {
  const std::string path = ClassFolder("").kept_sheet("", number);
  return path.substr(path.rfind('/') + 1, path.size() - path.rfind('/') - 5);
}

// The arrivals table with one more row, written beside and renamed in.
void AddArrival(const ClassFolder& folder, const std::string& id, const Arrival& arrival, const std::string& arrived) {
  const std::string path = ArrivalsPath(folder, id);
  std::string bytes;
  const int error = ReadRegularFile(kNoFolder, path, kLargestArrivals, bytes);
  if (error != 0) {
    if (!IsMissingFileError(error, path)) StopOnHostError(error, path, {kArrivalsFile, kOpOpen});
    bytes = CsvLine({"number", "arrived", "fnv1a64", "grading", "source"}) + "\r\n";
  }
  TextWriter table(path, kArrivalsFile);
  table.CreateReplacing();
  table.WriteLines(bytes);
  table.WriteLine(CsvLine({NumberText(arrival.number), arrived, arrival.hash, arrival.grading, arrival.source}));
  table.Close();
}

// His folder of kept sheets, without what a killed run left beside its files.
void EnsureKeptSheetsFolder(const ClassFolder& folder, const std::string& id) {
  EnsureClassFolder(folder.returned(), {kKeptSheetFile, kOpCreate});
  EnsureClassFolder(folder.kept_sheets(id), {kKeptSheetFile, kOpCreate});
  HostFolder kept = kNoFolder;
  if (OpenFolder(folder.kept_sheets(id), &kept) != 0) return;  // the writing that follows tells why
  RemoveLeftOverReplacements(kept);
  CloseFolder(kept);
}

// A kept sheet written beside its place and renamed in when whole.
void WriteKeptSheet(const std::string& path, std::string_view bytes) {
  TextWriter kept(path, kKeptSheetFile);
  kept.CreateReplacing();
  kept.WriteLines(bytes);
  kept.Close();
}

}  // namespace

GradingStamp StampOfThisGrading() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(floor<seconds>(now - day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  const auto nanoseconds = duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  return {text, std::to_string(nanoseconds) + "-" + std::to_string(ProcessId())};
}

KeptSheets KeptSheetsOf(const ClassFolder& folder, const std::string& id, const GradingStamp& grading) {
  KeptSheets kept;
  const std::vector<Arrival> arrivals = ReadArrivals(folder, id);
  auto first_arrival_of = [&](int number) {
    return std::find_if(arrivals.begin(), arrivals.end(), [&](const Arrival& a) { return a.number == number; });
  };
  for (const Arrival& arrival : arrivals) {
    if (arrival.number > kept.highest) {
      kept.highest = arrival.number;
      kept.highest_hash = arrival.hash;
    }
  }
  std::vector<int> numbers_now;
  for (const Arrival& arrival : arrivals) {
    if (arrival.grading != grading.grading) continue;
    if (std::find(numbers_now.begin(), numbers_now.end(), arrival.number) != numbers_now.end()) continue;
    if (numbers_now.empty()) {
      kept.number_now = arrival.number;
      kept.source_now = arrival.source;
      kept.new_now = first_arrival_of(arrival.number)->grading == grading.grading;
    }
    numbers_now.push_back(arrival.number);
    kept.numbers_now.push_back(arrival.number);
    kept.hashes_now.push_back(arrival.hash);
    if (!kept.sources_now.empty()) kept.sources_now += ", ";
    kept.sources_now += arrival.source;
  }
  kept.different_now = static_cast<int>(numbers_now.size());
  return kept;
}

bool KeptSheetHolds(const ClassFolder& folder, const std::string& id, int number, std::string_view bytes) {
  std::string kept;
  return ReadRegularFile(kNoFolder, folder.kept_sheet(id, number), kLargestSheet, kept) == 0 && kept == bytes;
}

void KeepReturnedSheet(const ClassFolder& folder, const std::string& id, std::string_view bytes,
                       const std::string& source, const GradingStamp& grading) {
  Arrival arrival{0, SheetHash(bytes), grading.grading, source};
  int highest = 0;
  for (const Arrival& earlier : ReadArrivals(folder, id)) {
    highest = std::max(highest, earlier.number);
    if (arrival.number == 0 && earlier.hash == arrival.hash && KeptSheetHolds(folder, id, earlier.number, bytes))
      arrival.number = earlier.number;
  }
  EnsureKeptSheetsFolder(folder, id);
  if (arrival.number == 0) {
    // The sheet first, its row behind: a sheet without a row never counted,
    // and the next one kept takes its number.
    arrival.number = highest + 1;
    WriteKeptSheet(folder.kept_sheet(id, arrival.number), bytes);
  }
  AddArrival(folder, id, arrival, grading.arrived);
}

void WithdrawArrivals(const ClassFolder& folder, const std::string& id, const GradingStamp& grading) {
  const std::vector<Arrival> arrivals = ReadArrivals(folder, id);
  const std::string path = ArrivalsPath(folder, id);
  std::string bytes;
  if (int error = ReadRegularFile(kNoFolder, path, kLargestArrivals, bytes))
    StopOnHostError(error, path, {kArrivalsFile, kOpOpen});
  const CsvParse csv = ParseCsv(bytes, ',');
  // The rows of the other gradings, as they were.
  TextWriter table(path, kArrivalsFile);
  table.CreateReplacing();
  table.WriteLine(CsvLine({"number", "arrived", "fnv1a64", "grading", "source"}));
  for (std::size_t i = 1; i < csv.records.size(); ++i) {
    const std::vector<std::string>& cells = csv.records[i].fields;
    if (cells[3] == grading.grading) continue;
    table.WriteLine(CsvLine({cells[0], cells[1], cells[2], cells[3], cells[4]}));
  }
  table.Close();
  HostFolder kept = kNoFolder;
  if (int error = OpenFolder(folder.kept_sheets(id), &kept)) StopOnHostError(error, folder.kept_sheets(id), {kKeptSheetFile, kOpOpen});
  for (const Arrival& arrival : arrivals) {
    const auto first = std::find_if(arrivals.begin(), arrivals.end(),
                                    [&](const Arrival& a) { return a.number == arrival.number; });
    if (arrival.grading != grading.grading || &*first != &arrival) continue;
    const std::string name = NumberText(arrival.number) + ".txt";
    if (int error = RemoveFile(kept, name)) StopOnHostError(error, folder.kept_sheet(id, arrival.number), {kKeptSheetFile, kOpClose});
  }
  CloseFolder(kept);
}

namespace {

// A sheet of the earlier layout and the student and number it is read as.
struct EarlierSheet {
  std::string name;
  std::string id;
  int number;
};

// The sheets of the earlier layout in returned/, in the order they were
// kept: <id>.txt before <id>.2.txt before <id>.10.txt.
std::vector<EarlierSheet> SheetsOfTheEarlierLayout(const ClassFolder& folder, const IdsOfClass& ids) {
  std::vector<EarlierSheet> earlier;
  std::vector<FolderEntry> entries;
  if (int error = ListFolder(folder.returned(), &entries)) {
    if (IsMissingFileError(error, folder.returned())) return earlier;
    StopOnHostError(error, folder.returned(), {kKeptSheetFile, kOpOpen});
  }
  for (const FolderEntry& entry : entries) {
    if (entry.kind != PathKind::kRegular || !entry.name.ends_with(".txt") || entry.name.size() <= 4) continue;
    const std::string stem = entry.name.substr(0, entry.name.size() - 4);
    // Every id and number the name can stand for: the whole stem as an id,
    // or an id in front of a dot and a number from 2 on.
    std::vector<std::pair<std::string, int>> readings;
    if (ids.Find(stem) == stem) readings.emplace_back(stem, 1);
    for (std::size_t dot = stem.find('.'); dot != std::string::npos; dot = stem.find('.', dot + 1)) {
      const std::string digits = stem.substr(dot + 1);
      if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const int number = std::stoi(digits);
      const std::string prefix = stem.substr(0, dot);
      if (number >= 2 && ids.Find(prefix) == prefix) readings.emplace_back(prefix, number);
    }
    if (readings.empty()) continue;
    std::pair<std::string, int> chosen = readings.front();
    if (readings.size() > 1) {
      std::string bytes;
      if (ReadRegularFile(kNoFolder, folder.returned() + "/" + entry.name, kLargestSheet, bytes) == 0) {
        const std::string named = IdInNameLine(WithoutByteOrderMark(FirstLineOf(bytes)));
        for (const auto& reading : readings)
          if (IdFolding(reading.first) == IdFolding(named)) chosen = reading;
      }
    }
    earlier.push_back({entry.name, chosen.first, chosen.second});
  }
  std::sort(earlier.begin(), earlier.end(), [](const EarlierSheet& a, const EarlierSheet& b) {
    return a.id != b.id ? a.id < b.id : a.number < b.number;
  });
  return earlier;
}

// Moves one sheet into its student's folder behind those there. The row
// first, then the sheet: a run stopped in between finds the row and moves
// the sheet, which is still in its earlier place.
void MoveEarlierSheet(const ClassFolder& folder, HostFolder returned, const EarlierSheet& sheet,
                      const std::string& moved) {
  const std::string from = folder.returned() + "/" + sheet.name;
  std::string bytes;
  if (int error = ReadRegularFile(kNoFolder, from, kLargestSheet, bytes)) {
    Tell(from + ": " + UnusableFileText(error) + "; left where it is");
    return;
  }
  const std::string hash = SheetHash(bytes);
  int number = 0;
  int highest = 0;
  for (const Arrival& arrival : ReadArrivals(folder, sheet.id)) {
    highest = std::max(highest, arrival.number);
    if (number == 0 && arrival.hash == hash && KeptSheetHolds(folder, sheet.id, arrival.number, bytes))
      number = arrival.number;
  }
  EnsureKeptSheetsFolder(folder, sheet.id);
  if (number == 0) {
    number = highest + 1;
    AddArrival(folder, sheet.id, {number, hash, "earlier layout", "returned/" + sheet.name}, moved);
  }
  const std::string to = folder.kept_sheet(sheet.id, number);
  HostFile existing = kNoFile;
  FileIdentity unused;
  const int there = OpenRegularFileForReading(kNoFolder, to, &existing, &unused);
  if (existing != kNoFile) CloseFile(existing);
  if (there == 0) {
    // Moved before, with a copy left: the kept one holds the same bytes.
    if (int error = RemoveFile(returned, sheet.name)) StopOnHostError(error, from, {kKeptSheetFile, kOpClose});
  } else if (int error = RenameFileOver(from, to)) {
    StopOnHostError(error, to, {kKeptSheetFile, kOpClose});
  }
}

}  // namespace

int MoveSheetsOfTheEarlierLayout(const ClassFolder& folder, const IdsOfClass& ids) {
  const std::vector<EarlierSheet> earlier = SheetsOfTheEarlierLayout(folder, ids);
  if (earlier.empty()) return 0;
  HostFolder returned = kNoFolder;
  if (int error = OpenFolder(folder.returned(), &returned))
    StopOnHostError(error, folder.returned(), {kKeptSheetFile, kOpOpen});
  const std::string moved = StampOfThisGrading().arrived;
  for (const EarlierSheet& sheet : earlier) MoveEarlierSheet(folder, returned, sheet, moved);
  CloseFolder(returned);
  return static_cast<int>(earlier.size());
}

}  // namespace zorbi
