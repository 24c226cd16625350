/*
 * Runs the two web commands: one gives out access codes, the other does that too and then serves
 * the class over HTTP or HTTPS. Serving parses the options, checks for the class record, fills in
 * missing codes, settles the teacher's token and blocks in the server until it stops. The
 * teacher's URL is written only after the port is bound, since it contains that port. Code after a
 * Stop call relies on that call not returning.
 */
#include "web/serve_command.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

#include "class/access_code.h"
#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/print_page.h"
#include "common/platform.h"
#include "web/class_access.h"
#include "web/http_server.h"
#include "web/secret_text.h"
#include "web/web_app.h"

namespace zorbi {
namespace {

// The default address named here is set in ServeOptions; a change to one needs the other.
constexpr std::string_view kServeUsage =
    "Usage: zorbi-class serve CLASSDIR [OPTIONS]\n"
    "A web server over the class: every student signs in with his id (or name)\n"
    "and access code, reads his sheet, types his answers and is told at once\n"
    "what was received; the teacher sees the live class table.\n"
    "\n"
    "  --listen HOST:PORT   where to listen (default 127.0.0.1:8080; 0.0.0.0:8080\n"
    "                       for a class network)\n"
    "  --feedback marks|count|none\n"
    "                       what a student is told: which results are wrong and\n"
    "                       why (default), how many, or only that it arrived\n"
    "  --attempts N         submissions a student has (default 5)\n"
    "  --until \"YYYY-MM-DD HH:MM\"\n"
    "                       no submission after this local time\n"
    "  --tls-cert FILE --tls-key FILE\n"
    "                       serve HTTPS with this certificate chain and key (PEM)\n"
    "  --help               show this text\n"
    "The teacher's link is kept in CLASSDIR/teacher-url.txt, readable by its owner only.\n";

constexpr std::string_view kCodesUsage =
    "Usage: zorbi-class codes CLASSDIR\n"
    "Gives every student of the class without one an access code for the web\n"
    "pages of `zorbi-class serve`, kept in the class record roster.csv.\n";

struct ServeOptions {
  std::string class_folder;
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;
  TlsFiles tls;
  ServeSettings settings;
};

// Reads a date and time in the computer's time zone. `tail` catches anything behind the minutes:
// "2025-06-01 12:30" converts five values, "2025-06-01 12:30x" converts six and is turned down.
std::optional<std::time_t> LocalTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char tail = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d%c", &year, &month, &day, &hour, &minute, &tail) != 5)
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return std::nullopt;
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0, so June 2025 is stored as 125 and 5.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  // -1 lets mktime work out whether daylight saving time applies on that date; 0 would put a
  // summer time an hour off where it does.
  parts.tm_isdst = -1;
  const std::time_t time = std::mktime(&parts);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

// Goes through the arguments once, so options may stand before or behind the folder and a repeated
// option takes its last value. Checks that involve two options wait until the loop is over.
ServeOptions ParseServeOptions(const std::vector<std::string>& arguments) {
  ServeOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next argument as the option's value and moves `i` past it, so each option calls it
    // once. `argument` still refers to the option itself, which the error message names.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) StopUsage("serve", argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--listen") {
      const std::string& listen = value();
      // The last colon separates the port, so "[::1]:8080" splits into "[::1]" and 8080.
      const std::size_t colon = listen.rfind(':');
      unsigned port = 0;
      const char* end = listen.data() + listen.size();
      // The test for npos comes first because the later ones compute with `colon`. Nothing behind
      // the colon also leaves from_chars at `end`, so "localhost:" needs the test of its own.
      if (colon == std::string::npos || std::from_chars(listen.data() + colon + 1, end, port).ptr != end ||
          colon + 1 == listen.size() || port > 65535)
        StopUsage("serve", "--listen takes HOST:PORT, such as 127.0.0.1:8080");
      options.host = listen.substr(0, colon);
      // The brackets belong to the written form only: "[::1]" is kept as "::1", and
      // RunServeCommand puts them back for the URL.
      if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']')
        options.host = options.host.substr(1, options.host.size() - 2);
      options.port = static_cast<std::uint16_t>(port);
    } else if (argument == "--feedback") {
      const std::string& policy = value();
      if (policy == "marks") options.settings.feedback = FeedbackPolicy::kMarks;
      else if (policy == "count") options.settings.feedback = FeedbackPolicy::kCount;
      else if (policy == "none") options.settings.feedback = FeedbackPolicy::kNone;
      else StopUsage("serve", "--feedback takes marks, count or none");
    } else if (argument == "--attempts") {
      const std::string& count = value();
      int attempts = 0;
      // Comparing the end pointer refuses "5x", where reading stops at the x. An empty value
      // leaves `attempts` at 0 and fails the range check.
      if (std::from_chars(count.data(), count.data() + count.size(), attempts).ptr != count.data() + count.size() ||
          attempts < 1 || attempts > 1000)
        StopUsage("serve", "--attempts takes a number from 1 to 1000");
      options.settings.attempts = attempts;
    } else if (argument == "--until") {
      // The text is kept beside the parsed time because the pages show the deadline as it was
      // typed.
      options.settings.until_text = value();
      options.settings.until = LocalTime(options.settings.until_text);
      if (!options.settings.until) StopUsage("serve", "--until takes a local time as \"YYYY-MM-DD HH:MM\"");
    } else if (argument == "--tls-cert") {
      options.tls.certificate = value();
    } else if (argument == "--tls-key") {
      options.tls.key = value();
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not come here; it is taken as the folder's name.
      StopUsage("serve", "unknown option " + argument);
    } else if (options.class_folder.empty()) {
      options.class_folder = argument;
    } else {
      StopUsage("serve", "takes one CLASSDIR");
    }
  }
  if (options.class_folder.empty()) StopUsage("serve", "needs a CLASSDIR");
  // The two sides differ when exactly one of the files was given.
  if (options.tls.certificate.empty() != options.tls.key.empty())
    StopUsage("serve", "--tls-cert and --tls-key go together");
  // This one flag later picks the server, the scheme of the URLs and the Secure mark on the
  // cookie.
  options.settings.secure = !options.tls.certificate.empty();
  if (options.settings.secure && !ServesTls())
    StopUsage("serve", "this build serves no HTTPS; put a reverse proxy that holds the certificate in front");
  return options;
}

// Gives every student without a code one: the record is written again,
// beside and renamed in, with the code column, and print.html made again
// with each code beside its sheet; a class that has every code is left as
// it is. Returns how many got one.
int EnsureAccessCodes(const ClassFolder& folder) {
  // Under the class's lock, so that no `new` or `grade` goes on meanwhile.
  ClassLock lock(folder, LockMode::kExclusive);
  // Reading and writing happen under the same lock, so the record written back rests on the one
  // just read.
  ClassRecord record = ReadClassRecordOrStop(folder, lock);
  const int given = record.GiveCodes();
  if (given == 0) return 0;
  if (ClassFileError failure = WriteClassRecord(folder, lock, record)) StopWithClassFileError(failure);
  // The print page again, each code beside its sheet.
  PrintPage page(folder);
  for (std::size_t i = 0; i < record.size(); ++i) page.AddPrintCopy(record.student(i));
  page.Close();
  return given;
}

// Runs before codes, token or link file are made, so a mistyped folder is refused before anything
// is written into it.
void RequireClass(const ClassFolder& folder, std::string_view command) {
  if (StatusOfPath(folder.record()).kind != PathKind::kRegular)
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first (" +
                std::string(command) + ")");
}

// The teacher's token, kept in CLASSDIR/teacher-url.txt with the URL, so
// that a restart keeps the link. The file is readable by its owner only.
std::string TeacherToken(const ClassFolder& folder) {
  const std::string path = folder.root() + "/teacher-url.txt";
  std::ifstream kept(path, std::ios::binary);
  std::string line;
  // A missing file leaves `line` empty, which leads to a new token below.
  std::getline(kept, line);
  const std::size_t at = line.find("token=");
  if (at != std::string::npos) {
    // 6 is the length of "token=".
    std::string token = line.substr(at + 6);
    while (!token.empty() && (token.back() == '\r' || token.back() == '\n' || token.back() == ' ')) token.pop_back();
    // Only 64 lower-case hexadecimal digits are taken back, the form RandomToken(32) gives; a cut
    // or edited token is replaced by a new one, and the old link stops working.
    if (token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string::npos) return token;
  }
  return RandomToken(32);
}

// Writes the link to a second file and renames it over the old one, so a failed write leaves the
// previous link in place.
void KeepTeacherUrl(const ClassFolder& folder, const std::string& url) {
  namespace fs = std::filesystem;
  const std::string path = folder.root() + "/teacher-url.txt";
  const std::string part = path + ".new";
  std::error_code error;
  // A leftover from an earlier run is removed so that the file is created afresh. The error is not
  // looked at, as there is normally nothing to remove.
  fs::remove(part, error);
  {
    // Made empty and closed to its owner before the token goes in.
    std::ofstream made(part, std::ios::binary | std::ios::trunc);
    if (!made) StopRefused("cannot write " + part);
  }
  fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
  if (error) StopRefused("cannot make " + part + " readable by its owner only: " + error.message());
  // Opening it again empties the file but keeps the permissions just set.
  std::ofstream file(part, std::ios::binary | std::ios::trunc);
  file << url << "\n";
  file.close();
  // Checked after close, so that a failure while flushing the last bytes is noticed too.
  if (!file) StopRefused("cannot write " + part);
  fs::rename(part, path, error);
  if (error) StopRefused("cannot write " + path + ": " + error.message());
}

}  // namespace

int RunCodesCommand(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    WriteOutput(kCodesUsage);
    FinishOutput();
    return 0;
  }
  if (arguments.size() != 1 || arguments[0].starts_with("-")) StopUsage("codes", "takes one CLASSDIR");
  const ClassFolder folder(arguments[0]);
  RequireClass(folder, "codes");
  // A second run finds nobody without a code, reports 0 and still succeeds.
  const int made = EnsureAccessCodes(folder);
  WriteOutput("zorbi-class: " + std::to_string(made) + " students got an access code; they are in " +
              folder.record() + "\n");
  FinishOutput();
  return 0;
}

int RunServeCommand(const std::vector<std::string>& arguments) {
  // Help is looked for before any parsing, so it is shown even beside a wrong or incomplete
  // option.
  for (const std::string& argument : arguments)
    if (argument == "--help") {
      WriteOutput(kServeUsage);
      FinishOutput();
      return 0;
    }
  ServeOptions options = ParseServeOptions(arguments);
  const ClassFolder folder(options.class_folder);
  RequireClass(folder, "serve");
  // Codes come before serving because WebApp::SignIn refuses a student whose stored code is empty.
  if (const int made = EnsureAccessCodes(folder); made > 0)
    Tell(std::to_string(made) + " students got an access code (roster.csv)");
  // Set before the WebApp is built from these settings.
  options.settings.teacher_token = TeacherToken(folder);

  ClassAccess access(folder.root());
  WebApp app(access, options.settings);
  std::string error;
  // The handler and on_listening hold references to locals of this function; that works because
  // the server call below blocks until serving is over.
  const HttpHandler handler = [&](const HttpRequest& request) { return app.Handle(request); };
  // `port` is the port really bound, which differs from options.port when that is 0.
  const auto on_listening = [&](std::uint16_t port) {
    // A colon in the host means an IPv6 address, which a URL needs in brackets: "::1" becomes
    // "[::1]".
    const std::string shown = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    const std::string base =
        (options.settings.secure ? "https://" : "http://") + shown + ":" + std::to_string(port) + "/";
    KeepTeacherUrl(folder, base + "teacher/sign-in?token=" + options.settings.teacher_token);
    std::string said = "zorbi-class: serving " + folder.root() + " at " + base + " (students sign in there)\n";
    // The token is printed only when standard output is a terminal; output sent to a file or a
    // pipe names the link's file instead.
    if (IsTerminal(1))
      said += "zorbi-class: the teacher's page: " + base + "teacher/sign-in?token=" +
              options.settings.teacher_token + "\n";
    else
      said += "zorbi-class: the teacher's link is in " + folder.root() + "/teacher-url.txt\n";
    WriteOutput(said);
  };
  const int status = options.settings.secure
                         ? ServeHttps(options.host, options.port, HttpLimits{}, handler, on_listening, options.tls, &error)
                         : ServeHttp(options.host, options.port, HttpLimits{}, handler, on_listening, &error);
  if (status != 0) StopRefused("cannot serve on " + options.host + ":" + std::to_string(options.port) + ": " + error);
  Tell("stopped; every accepted answer is in " + folder.returned());
  return 0;
}

}  // namespace zorbi
