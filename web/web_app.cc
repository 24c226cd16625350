/*
 * Answers the requests of the class's web pages. Handle finds or opens the session, lets Route
 * choose a page by path, method and kind of session, and then adds the cookie and the common
 * headers. Forms carry the session's CSRF token, checked before a form changes anything. Typed
 * answers and uploaded sheets take separate paths that meet in Keep, which stores the sheet and
 * shows the student's page again. Signing in or out replaces the session instead of changing it.
 */
#include "web/web_app.h"

#include <map>
#include <thread>

#include "class/access_code.h"
#include "class/csv.h"
#include "class/student_id.h"
#include "web/capacitor_drawing.h"
#include "web/form_fields.h"
#include "web/multipart_form.h"
#include "web/page_html.h"
#include "web/secret_text.h"

namespace zorbi {

// The state of one request, passed by reference from Handle down to the pages. Whoever replaces
// the session sets session_id and new_cookie together, or the browser would go on sending the old
// id.
struct WebApp::Visit {
  std::string session_id;
  Session session;
  std::string new_cookie;  // set when the session changed
  std::string log_as;
};

namespace {

constexpr std::string_view kCookie = "zorbi_session";
// With 'none' as the default, the browser runs no script and loads nothing but styles and images
// from this server; an inline style or script added to a page would have no effect.
constexpr std::string_view kPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; frame-ancestors 'none'; "
    "base-uri 'none'";

HttpResponse Html(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

// Status 303 makes the browser fetch the target with GET even after a POST, so a reload does not
// send the form again.
HttpResponse Redirect(std::string_view to) {
  HttpResponse response;
  response.status = 303;
  response.headers.emplace_back("Location", std::string(to));
  return response;
}

// Both arguments are plain text: Page escapes the title and Text the message. Callers must not
// pass markup.
HttpResponse Message(int status, std::string_view title, std::string_view text) {
  return Html(status, Page(title, "<p>" + Text(text) + "</p><p><a href=\"/\">Back</a></p>"));
}

HttpResponse File(std::string content_type, std::string bytes) {
  HttpResponse response;
  response.content_type = std::move(content_type);
  response.body = std::move(bytes);
  return response;
}

std::string Fraction(const Attempt& attempt) {
  return std::to_string(attempt.accepted) + " of " + std::to_string(attempt.total) + " results accepted";
}

// What the student is told of one attempt under the teacher's policy.
std::string Feedback(const Attempt& attempt, FeedbackPolicy policy) {
  // Tested before `judged`, so under this policy the student does not learn that grading failed
  // either.
  if (policy == FeedbackPolicy::kNone) return "<p>Received.</p>";
  if (!attempt.judged) return "<p>Received, but it could not be graded here; your teacher will look at it.</p>";
  if (policy == FeedbackPolicy::kCount) {
    // With 4 of 5 accepted the text reads "4 of 5 results accepted; 1 is not."
    const int wrong = attempt.total - attempt.accepted;
    return "<p>" + Text(Fraction(attempt)) + "; " + std::to_string(wrong) +
           (wrong == 1 ? " is" : " are") + " not.</p>";
  }
  std::string html = "<p>" + Text(Fraction(attempt)) + ".</p>";
  std::string wrong;
  // Only the refused results are listed; when there are none, the list is left out altogether.
  for (const ResultMark& mark : attempt.marks)
    if (!mark.accepted) wrong += "<li class=\"wrong\">" + Text(mark.label) + ": " + Text(mark.reason) + "</li>";
  if (!wrong.empty()) html += "<ul>" + wrong + "</ul>";
  return html;
}

// A body that could not be read and a form without the token both count as wrong. True therefore
// also means that `fields` holds a value, and callers dereference it on the strength of that.
bool HasRightCsrf(const HttpRequest&, const Session& session,
                  const std::optional<std::map<std::string, std::string>>& fields) {
  if (!fields) return false;
  auto token = fields->find("csrf");
  return token != fields->end() && SameSecret(token->second, session.csrf);
}

}  // namespace

HttpResponse WebApp::Handle(const HttpRequest& request) {
  Visit visit;
  visit.session_id = CookieValue(request.cookie, kCookie);
  std::optional<Session> known = visit.session_id.empty() ? std::nullopt : sessions_.Find(visit.session_id);
  if (known) {
    visit.session = *known;
  } else {
    // Every caller without a live session gets a visitor's one, because the sign-in form needs a
    // CSRF token that the server can compare when the form comes back.
    visit.session = {Session::Kind::kVisitor, {}, RandomToken(16)};
    visit.session_id = sessions_.Open(visit.session);
    visit.new_cookie = visit.session_id;
  }
  // Set before Route, since a page may put something else there, such as "sign-in-failed"; it is
  // read again only after Route has returned.
  if (visit.session.kind == Session::Kind::kStudent) visit.log_as = visit.session.student_id;
  if (visit.session.kind == Session::Kind::kTeacher) visit.log_as = "teacher";

  HttpResponse response = Route(request, visit);
  response.signed_in = visit.log_as;
  if (!visit.new_cookie.empty()) {
    // The cookie has no expiry date, so the browser drops it with its own session. HttpOnly hides
    // it from scripts.
    std::string cookie = std::string(kCookie) + "=" + visit.new_cookie + "; Path=/; HttpOnly; SameSite=Strict";
    if (settings_.secure) cookie += "; Secure";
    response.headers.emplace_back("Set-Cookie", cookie);
  }
  response.headers.emplace_back("Content-Security-Policy", std::string(kPolicy));
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("X-Frame-Options", "DENY");
  // The teacher's link has its token in the URL; this keeps that URL out of the Referer header of
  // later requests.
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// Goes through the paths in order, and what matches no branch ends in the 404 at the bottom. The
// order matters: style sheet, drawing and teacher's sign-in are answered before the student is
// looked up.
HttpResponse WebApp::Route(const HttpRequest& request, Visit& visit) {
  const std::string& path = request.path;
  const bool get = request.method == "GET";
  const bool post = request.method == "POST";
  if (!get && !post) return Message(405, "Not allowed", "This server takes GET and POST only.");
  if (path == "/style.css" && get) return File("text/css; charset=utf-8", std::string(StyleSheet()));
  if (path == "/capacitor.svg" && get) return File("image/svg+xml", std::string(CapacitorDrawing()));
  // Has to stand before the "/teacher" branch, which refuses everyone who is not yet signed in as
  // the teacher.
  if (path == "/teacher/sign-in" && get) return TeacherSignIn(request, visit);

  std::optional<Student> student;
  if (visit.session.kind == Session::Kind::kStudent) {
    // Looked up for each request rather than remembered, so a change in the record shows at the
    // student's next click.
    student = access_.StudentById(visit.session.student_id);
    if (!student) {  // withdrawn from the record meanwhile
      sessions_.Close(visit.session_id);
      visit.session = {};
      visit.log_as.clear();
    }
  }
  if (path == "/" && get) {
    if (student) return Redirect("/student");
    if (visit.session.kind == Session::Kind::kTeacher) return Redirect("/teacher");
    return SignInPage(visit, 200, "");
  }
  if (path == "/sign-in" && post) return SignIn(request, visit);
  // Takes a POST with the token only, so a link on another site cannot sign anyone out.
  if (path == "/sign-out" && post) {
    if (!HasRightCsrf(request, visit.session, FormFields(request.body)))
      return Message(403, "Refused", "The form was stale; open the page again.");
    return SignOut(visit);
  }
  // A student's GET of /submit passes through this block unanswered and gets the 404, as does
  // /upload in a build without uploads.
  if (path == "/student" || path == "/submit" || path == "/upload") {
    if (!student) return Redirect("/");
    if (path == "/student" && get) return StudentPage(visit, *student, "");
    if (path == "/submit" && post) return Submission(request, visit, *student);
    if (path == "/upload" && post && TakesUploads()) return Upload(request, visit, *student);
  }
  if (path.starts_with("/teacher")) {
    // The one check that guards the teacher's pages; a new page under /teacher belongs behind it.
    if (visit.session.kind != Session::Kind::kTeacher)
      return Message(403, "Teacher's pages", "These pages are the teacher's; open the teacher's link to sign in.");
    if (path == "/teacher" && get) return TeacherTable(visit);
    if (path == "/teacher/student" && get) return TeacherStudent(request, visit);
    // The file name comes from this fixed list and not from the request, so no other file can be
    // asked for.
    for (const char* name : {"grades.csv", "results.csv", "report.html"})
      if (path == std::string("/teacher/") + name && get) return TeacherDownload(visit, name);
  }
  return Message(404, "Not found", "There is no such page.");
}

// `message` is plain text and is escaped here, unlike the one StudentPage takes. The form's token
// is that of the visit's session, which must be in the store when the form comes back.
HttpResponse WebApp::SignInPage(Visit& visit, int status, const std::string& message) {
  std::string body;
  if (!message.empty()) body += "<p class=\"note\">" + Text(message) + "</p>";
  body +=
      "<form method=\"post\" action=\"/sign-in\">" + CsrfField(visit.session.csrf) +
      "<label>Your id or name <input type=\"text\" name=\"who\" autocomplete=\"username\" required></label>"
      "<label>Access code <input type=\"password\" name=\"code\" autocomplete=\"current-password\" required></label>"
      "<button type=\"submit\">Sign in</button></form>";
  return Html(status, Page("Sign in", body));
}

HttpResponse WebApp::SignIn(const HttpRequest& request, Visit& visit) {
  const auto fields = FormFields(request.body);
  if (!HasRightCsrf(request, visit.session, fields))
    return SignInPage(visit, 403, "The form was stale; please sign in again.");
  const std::string who = fields->count("who") ? fields->at("who") : "";
  const std::string code = fields->count("code") ? fields->at("code") : "";
  // Waiting, failure and success all use this same key; with another one, a success would not
  // clear the failures counted for the id.
  const std::string folded = IdFolding(who);
  // Guessing is slowed down, never stopped: the wait has a ceiling.
  std::this_thread::sleep_for(throttle_.WaitBefore(folded, request.address));
  std::optional<Student> student = access_.StudentForSignIn(who);
  // An unknown name leaves `stored` empty and still runs the comparison, and it gets the same
  // answer as a wrong code. The tests for empty texts are needed because two empty codes would
  // compare equal.
  const std::string stored = student ? student->code : std::string();
  const bool right = SameSecret(TypedAccessCode(code), TypedAccessCode(stored)) && !stored.empty() &&
                     !TypedAccessCode(code).empty();
  if (!right) {
    throttle_.NoteFailure(folded, request.address);
    visit.log_as = "sign-in-failed";
    return SignInPage(visit, 403, "That id or name and that access code do not belong together.");
  }
  throttle_.NoteSuccess(folded);
  // A new session id at sign-in, so that no id set before it is worth anything.
  sessions_.Close(visit.session_id);
  // The CSRF token is new as well, so forms opened before the sign-in no longer pass.
  visit.session = {Session::Kind::kStudent, student->id, RandomToken(16)};
  visit.session_id = visit.new_cookie = sessions_.Open(visit.session);
  visit.log_as = student->id;
  return Redirect("/student");
}

// Opens a visitor's session at once, so the sign-in page behind the redirect has a token to use.
// log_as is left alone, and the log line still names who signed out.
HttpResponse WebApp::SignOut(Visit& visit) {
  sessions_.Close(visit.session_id);
  visit.session = {Session::Kind::kVisitor, {}, RandomToken(16)};
  visit.session_id = visit.new_cookie = sessions_.Open(visit.session);
  return Redirect("/");
}

// Gives the reason why nothing more is taken, or nullopt while submissions are open. It is asked
// when the page is drawn and again when a form arrives, as a page may have been open since before
// the deadline.
std::optional<std::string> WebApp::SubmissionClosed(const Student& student) {
  // The second of the deadline itself still counts: with 12:00 set, 12:00:00 passes and 12:00:01
  // does not.
  if (settings_.until && std::time(nullptr) > *settings_.until)
    return "Submissions closed at " + settings_.until_text + "; your sheet stays here to read.";
  // With 5 attempts allowed, 4 kept ones leave one more and the fifth closes the form.
  if (access_.KeptCount(student) >= settings_.attempts)
    return "You have used all " + std::to_string(settings_.attempts) + " attempts.";
  return std::nullopt;
}

// `message` is HTML and goes into the page as it is, so the caller has to escape what it puts in;
// Keep passes markup here.
HttpResponse WebApp::StudentPage(Visit& visit, const Student& student, const std::string& message) {
  std::string error;
  std::optional<std::string> sheet = access_.SheetText(student, &error);
  if (!sheet) return Message(500, "Your sheet", "Your sheet cannot be read just now (" + error + "); tell your teacher.");
  const std::vector<Attempt> attempts = access_.Attempts(student);
  std::string body = "<p>Signed in as " + Text(student.name) + " (" + Text(student.id) + ").</p>";
  body += "<form method=\"post\" action=\"/sign-out\">" + CsrfField(visit.session.csrf) +
          "<button type=\"submit\">Sign out</button></form>";
  if (!message.empty()) body += "<div class=\"note\">" + message + "</div>";

  body += "<h2>Your answers</h2>";
  if (std::optional<std::string> closed = SubmissionClosed(student)) {
    body += "<p class=\"note\">" + Text(*closed) + "</p>";
  } else {
    // The number shown is that of the next attempt: with two kept, it says "Attempt 3".
    body += "<p>Attempt " + std::to_string(attempts.size() + 1) + " of " + std::to_string(settings_.attempts);
    if (settings_.until) body += ", open until " + Text(settings_.until_text);
    body += ". Write each number as on the sheet, e.g. 4.71E-0009.</p>";
    body += "<form method=\"post\" action=\"/submit\">" + CsrfField(visit.session.csrf);
    const std::vector<FormRow> rows = FormRows(student.variant);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The fields are named r0, r1 and so on by their place in FormRows, and Submission reads
      // them back by the same numbering. Both must use the student's variant.
      const std::string name = "r" + std::to_string(i);
      body += "<label class=\"result-row\"><span class=\"label\">" + Text(rows[i].label) +
              " =</span><input type=\"text\" name=\"" + name + "\" maxlength=\"40\" inputmode=\"decimal\"> " +
              Text(rows[i].unit) + "</label>";
    }
    body += "<button type=\"submit\">Submit</button></form>";
    if (TakesUploads())
      body += "<form method=\"post\" action=\"/upload\" enctype=\"multipart/form-data\">" +
              CsrfField(visit.session.csrf) +
              "<label>Or send your filled-in zorbi_s.txt <input type=\"file\" name=\"sheet\" "
              "accept=\".txt,text/plain\" required></label><button type=\"submit\">Send the file</button></form>";
  }

  if (!attempts.empty()) {
    body += "<h2>Your attempts</h2><ol>";
    // An attempt without an arrival time is listed without the time and its colon.
    for (const Attempt& attempt : attempts)
      body += "<li>" + (attempt.arrived.empty() ? std::string() : Text(attempt.arrived) + ": ") +
              Feedback(attempt, settings_.feedback) + "</li>";
    body += "</ol>";
  }
  body += "<h2>Your sheet</h2><pre>" + Text(*sheet) + "</pre>";
  body += "<img src=\"/capacitor.svg\" alt=\"The capacitor: radii a1, a2, a3, length l, layers 1 and 2\">";
  return Html(200, Page("Your assignment", body));
}

// Token, deadline and attempts are checked before the sheet is read, and each refusal returns
// before Keep, so a refused form uses up no attempt.
HttpResponse WebApp::Submission(const HttpRequest& request, Visit& visit, const Student& student) {
  const auto fields = FormFields(request.body);
  if (!HasRightCsrf(request, visit.session, fields))
    return Message(403, "Refused", "The form was stale; open your page again. Nothing was kept.");
  if (std::optional<std::string> closed = SubmissionClosed(student))
    return Message(403, "Closed", *closed + " Nothing was kept.");
  std::vector<std::string> answers;
  const std::size_t count = FormRows(student.variant).size();
  for (std::size_t i = 0; i < count; ++i) {
    auto found = fields->find("r" + std::to_string(i));
    // A field that did not come becomes an empty answer, so `answers` has one entry for each row
    // and later ones do not slip into the wrong place.
    answers.push_back(found == fields->end() ? std::string() : found->second);
  }
  std::string error;
  std::optional<std::string> sheet = access_.SheetText(student, &error);
  if (!sheet) return Message(500, "Not kept", "Your sheet cannot be read just now (" + error + "); nothing was kept.");
  FilledSheet filled = FillSheet(*sheet, student.variant, answers);
  // A non-empty `problem` means that the answers did not go into the sheet; the student gets the
  // reason instead of an attempt.
  if (!filled.problem.empty()) return Message(422, "Not kept", filled.problem + ". Nothing was kept.");
  return Keep(visit, student, filled.bytes);
}

HttpResponse WebApp::Upload(const HttpRequest& request, Visit& visit, const Student& student) {
  // The form with the file arrives as multipart/form-data, so its token is read from there. Any
  // other content type gives nullopt and is refused by the next check.
  const auto fields = MultipartFields(request.content_type, request.body);
  if (!HasRightCsrf(request, visit.session, fields))
    return Message(403, "Refused", "The form was stale; open your page again. Nothing was kept.");
  if (std::optional<std::string> closed = SubmissionClosed(student))
    return Message(403, "Closed", *closed + " Nothing was kept.");
  auto sheet = fields->find("sheet");
  if (sheet == fields->end() || sheet->second.empty())
    return Message(422, "Not kept", "No file came with the form. Nothing was kept.");
  // A zero byte does not occur in a plain text file, so this turns away documents and images sent
  // by mistake.
  if (sheet->second.find('\0') != std::string::npos)
    return Message(422, "Not kept", "That file is no text file; send your zorbi_s.txt. Nothing was kept.");
  return Keep(visit, student, sheet->second);
}

// The common end of Submission and Upload, which have checked token, deadline and attempts by now;
// this method does not check them again.
HttpResponse WebApp::Keep(Visit& visit, const Student& student, const std::string& sheet) {
  std::string error;
  Attempt attempt;
  if (!access_.Submit(student, sheet, &attempt, &error))
    return Message(503, "Not kept",
                   "Your answers could not be stored (" + error + "); nothing was kept. Try again later.");
  // Built as markup because StudentPage inserts it unescaped. It is shown in the answer to the
  // POST itself, with no redirect between.
  const std::string message =
      "<p>Attempt " + std::to_string(attempt.number) + " is kept.</p>" + Feedback(attempt, settings_.feedback);
  return StudentPage(visit, student, message);
}

// The token comes in the query, the part of the target that the access log leaves out. Failures
// count under the fixed id "teacher" as well as under the address.
HttpResponse WebApp::TeacherSignIn(const HttpRequest& request, Visit& visit) {
  const auto fields = FormFields(request.query);
  const std::string token = fields && fields->count("token") ? fields->at("token") : "";
  std::this_thread::sleep_for(throttle_.WaitBefore("teacher", request.address));
  // A link without a token gives an empty text, which differs from the real token in length and is
  // refused.
  if (!SameSecret(token, settings_.teacher_token)) {
    throttle_.NoteFailure("teacher", request.address);
    return Message(403, "Teacher's pages", "This is not the teacher's link.");
  }
  sessions_.Close(visit.session_id);
  visit.session = {Session::Kind::kTeacher, {}, RandomToken(16)};
  visit.session_id = visit.new_cookie = sessions_.Open(visit.session);
  visit.log_as = "teacher";
  // A page of ours, not a redirect: the link may come from a mail or a file,
  // and a strict cookie goes with a navigation that this site starts, not
  // with one that another started. The token leaves the address bar too.
  return Html(200, Page("Teacher", "<p>You are signed in as the teacher.</p>"
                                   "<p><a href=\"/teacher\">Open the class table</a></p>"));
}

HttpResponse WebApp::TeacherTable(Visit&) {
  std::string error;
  // Grading runs before the file is read, so the table is drawn from what this call left in
  // grades.csv.
  if (!access_.GradeClass(&error)) return Message(500, "Class", error);
  std::optional<std::string> grades = access_.ClassFile(access_.folder().grades(), &error);
  if (!grades) return Message(500, "Class", "grades.csv cannot be read: " + error);
  std::map<std::string, Student> by_id;
  for (Student& student : access_.Students()) by_id[student.id] = student;
  std::string_view text = *grades;
  // The three bytes are the UTF-8 byte order mark; left in, they would become part of the first
  // heading.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const CsvParse table = ParseCsv(text, GuessCsvSeparator(text));
  std::string body =
      "<p>Downloads: <a href=\"/teacher/grades.csv\">grades.csv</a>, <a href=\"/teacher/results.csv\">results.csv</a>, "
      "<a href=\"/teacher/report.html\">report.html</a>.</p><table>";
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const std::vector<std::string>& cells = table.records[i].fields;
    const char* cell = i == 0 ? "th" : "td";
    body += "<tr>";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      body += std::string("<") + cell + ">";
      // The first column becomes a link only when it holds the id of a student in the record;
      // other rows stay plain text.
      if (i > 0 && c == 0 && by_id.count(cells[0]))
        body += "<a href=\"/teacher/student?id=" + Text(cells[0]) + "\">" + Text(cells[0]) + "</a>";
      else
        body += Text(cells[c]);
      body += std::string("</") + cell + ">";
    }
    if (i == 0) {
      body += "<th>attempts</th><th>last attempt</th>";
    } else if (auto found = by_id.find(cells.empty() ? "" : cells[0]); found != by_id.end()) {
      const int kept = access_.KeptCount(found->second);
      const std::string last = access_.LastArrival(found->second);
      body += "<td>" + std::to_string(kept) + "</td><td>" + Text(last) + "</td>";
    }
    body += "</tr>";
  }
  body += "</table>";
  return Html(200, Page("The class", body));
}

HttpResponse WebApp::TeacherStudent(const HttpRequest& request, Visit&) {
  const auto fields = FormFields(request.query);
  const std::string id = fields && fields->count("id") ? fields->at("id") : "";
  std::optional<Student> student = access_.StudentById(id);
  if (!student) return Message(404, "Not found", "No student of the class has that id.");
  std::string body = "<p>" + Text(student->name) + " (" + Text(student->id) + ")</p><ol>";
  // The teacher sees the marks whatever the students are told, so kMarks is passed here and not
  // the policy from the settings.
  for (const Attempt& attempt : access_.Attempts(*student)) {
    body += "<li>" + Text(attempt.arrived) + " ";
    body += attempt.judged ? Feedback(attempt, FeedbackPolicy::kMarks) : "<p>" + Text(attempt.left_out) + "</p>";
    body += "</li>";
  }
  body += "</ol><p><a href=\"/teacher\">The class</a></p>";
  return Html(200, Page("Attempts", body));
}

// A name other than the two CSV files gives the report, so `name` has to be one of the three that
// Route passes.
HttpResponse WebApp::TeacherDownload(Visit&, const std::string& name) {
  std::string error;
  if (!access_.GradeClass(&error)) return Message(500, "Class", error);
  const ClassFolder& folder = access_.folder();
  const std::string path = name == "grades.csv" ? folder.grades() : name == "results.csv" ? folder.results() : folder.report();
  std::optional<std::string> bytes = access_.ClassFile(path, &error);
  if (!bytes) return Message(500, "Class", name + " cannot be read: " + error);
  HttpResponse response = File(name.ends_with(".csv") ? "text/csv; charset=utf-8" : "text/html; charset=utf-8", *bytes);
  // "attachment" makes the browser save the file instead of opening it as a page of this site.
  response.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return response;
}

}  // namespace zorbi
