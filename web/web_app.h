// The server's pages: one handler per page, each reading the request into
// plain values, asking the class, and rendering. No handler builds a path
// from the request: students are looked up in the class record.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "web/class_access.h"
#include "web/http_server.h"
#include "web/session_store.h"
#include "web/sign_in_throttle.h"

namespace zorbi {

// What a student is told after a submission.
enum class FeedbackPolicy { kMarks, kCount, kNone };

struct ServeSettings {
  FeedbackPolicy feedback = FeedbackPolicy::kMarks;
  int attempts = 5;
  std::optional<std::time_t> until;  // no submission after it
  std::string until_text;
  bool secure = false;  // served over TLS: the cookie is Secure
  std::string teacher_token;
};

class WebApp {
 public:
  WebApp(ClassAccess& access, ServeSettings settings) : access_(access), settings_(std::move(settings)) {}
  HttpResponse Handle(const HttpRequest& request);

 private:
  struct Visit;
  HttpResponse Route(const HttpRequest& request, Visit& visit);
  HttpResponse SignInPage(Visit& visit, int status, const std::string& message);
  HttpResponse SignIn(const HttpRequest& request, Visit& visit);
  HttpResponse SignOut(Visit& visit);
  HttpResponse StudentPage(Visit& visit, const Student& student, const std::string& message);
  HttpResponse Submission(const HttpRequest& request, Visit& visit, const Student& student);
  HttpResponse Upload(const HttpRequest& request, Visit& visit, const Student& student);
  HttpResponse Keep(Visit& visit, const Student& student, const std::string& sheet);
  HttpResponse TeacherSignIn(const HttpRequest& request, Visit& visit);
  HttpResponse TeacherTable(Visit& visit);
  HttpResponse TeacherStudent(const HttpRequest& request, Visit& visit);
  HttpResponse TeacherDownload(Visit& visit, const std::string& name);
  std::optional<std::string> SubmissionClosed(const Student& student);

  ClassAccess& access_;
  ServeSettings settings_;
  SessionStore sessions_;
  SignInThrottle throttle_;
};

}  // namespace zorbi
