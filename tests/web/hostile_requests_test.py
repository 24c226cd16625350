"""zorbi-class serve under hostile requests: each gets the answer it must
get, nothing of it is kept, and no secret leaks into a page or the log.
Usage: hostile_requests_test.py ZORBI_CLASS TEMPLATES"""
import os
import socket
import stat
import sys
import time
import unittest

from web_support import ServedClass, Visitor

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]
ROSTER = "name\nJana Nováková\nPetr Král\nEva <script>alert&amp;</script> Malá\n"


def raw(served, data, read_for=5.0):
    """Sends `data` as it is and returns the status of the answer (0 when the
    connection is closed without one)."""
    with socket.create_connection(("127.0.0.1", served.port), timeout=read_for) as connection:
        try:
            connection.sendall(data)
        except OSError:
            pass
        answer = b""
        try:
            while b"\r\n" not in answer:
                piece = connection.recv(4096)
                if not piece:
                    break
                answer += piece
        except (socket.timeout, ConnectionResetError):
            pass
    return int(answer.split()[1]) if answer.startswith(b"HTTP/1.1 ") else 0


class HostileRequests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.served = ServedClass(TOOL, TEMPLATES, ROSTER).start()
        cls.jana = cls.served.student("jana-novakova")
        cls.petr = cls.served.student("petr-kral")

    @classmethod
    def tearDownClass(cls):
        cls.served.close()

    def signed_in(self, row):
        visitor = Visitor(self.served)
        status, _, _ = visitor.sign_in(row["id"], row["code"])
        self.assertEqual(status, 200)
        return visitor

    def test_requests_get_their_answers(self):
        anonymous = Visitor(self.served)
        jana = self.signed_in(self.jana)
        teacher = Visitor(self.served)
        self.assertEqual(teacher.request(self.served.teacher_url())[0], 200)
        blank = [""] * 30
        plus = ["1"] + ["+" * 13] + [""] * 28
        line_end = ["1\r\n Is=2"] + [""] * 29
        foreign_csrf = {"csrf": teacher.csrf, "r0": "1"}
        # (what, who asks, path, form fields or None, method, the status it must get)
        cases = [
            ("a student's page without sign-in", anonymous, "/student", None, None, 200),  # the sign-in page
            ("a submission without sign-in", anonymous, "/submit", {"r0": "1"}, None, 200),  # redirected to sign in
            ("the teacher's table without the token", anonymous, "/teacher", None, None, 403),
            ("the teacher's download without the token", anonymous, "/teacher/grades.csv", None, None, 403),
            ("a wrong teacher token", anonymous, "/teacher/sign-in?token=" + "0" * 64, None, None, 403),
            ("a student at the teacher's table", jana, "/teacher", None, None, 403),
            ("a student at another student's attempts", jana, "/teacher/student?id=petr-kral", None, None, 403),
            ("a student at the report", jana, "/teacher/report.html", None, None, 403),
            ("a submission without its CSRF token", jana, "/submit", {"r0": "1"}, None, 403),
            ("a submission with another session's token", jana, "/submit", foreign_csrf, None, 403),
            ("a sign-in without a CSRF token", anonymous, "/sign-in", {"who": "petr-kral", "code": self.petr["code"]},
             None, 403),
            ("an answer with 13 plus signs", jana, "/submit", None, "plus", 422),
            ("an answer with a line end", jana, "/submit", None, "line_end", 422),
            ("a path up out of the pages", anonymous, "/../roster.csv", None, None, 404),
            ("an escaped path up", anonymous, "/%2e%2e/%2e%2e/roster.csv", None, None, 404),
            ("a file of the class by name", teacher, "/roster.csv", None, None, 404),
            ("a student's folder as a page", teacher, "/students/jana-novakova/zorbi_u.dat", None, None, 404),
            ("an id that is a path", teacher, "/teacher/student?id=../roster.csv", None, None, 404),
            ("a method the server does not take", jana, "/student", None, "PUT", 405),
        ]
        for what, visitor, path, fields, kind, expected in cases:
            with self.subTest(what):
                if kind in ("plus", "line_end", "blank"):
                    answers = {"plus": plus, "line_end": line_end, "blank": blank}[kind]
                    status, body, _ = visitor.submit(answers)
                elif kind == "PUT":
                    status, body, _ = visitor.request(path, {}, method="PUT")
                else:
                    status, body, _ = visitor.request(path, fields)
                self.assertEqual(status, expected, body[:300])
                for secret in (self.jana["password"], self.petr["password"], self.petr["code"], self.jana["code"]):
                    self.assertNotIn(secret, body)
        sheet = open(os.path.join(self.served.folder, "print", "jana-novakova.txt"), "rb").read()
        uploads = [("an upload without its CSRF token", None, 403), ("an upload with a stale token", "0" * 32, 403)]
        for what, csrf, expected in uploads:
            with self.subTest(what):
                self.assertEqual(jana.upload(sheet, csrf)[0], expected)
        # Not one of them was kept.
        self.assertEqual(self.served.kept_sheets("jana-novakova"), [])
        self.assertEqual(self.served.kept_sheets("petr-kral"), [])

    def test_bounds_of_a_request(self):
        # (what, bytes sent, the status it must get; 0: closed without an answer)
        cases = [
            ("an upload over the limit", b"POST /submit HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n", 413),
            ("a head over the limit", b"GET / HTTP/1.1\r\nHost: x\r\nCookie: " + b"a" * 20000 + b"\r\n\r\n", 431),
            ("a request line that is none", b"NOT HTTP AT ALL\r\n\r\n", 400),
        ]
        for what, data, expected in cases:
            with self.subTest(what):
                self.assertEqual(raw(self.served, data), expected)

    def test_a_slow_client_is_cut_off(self):
        with socket.create_connection(("127.0.0.1", self.served.port), timeout=60) as connection:
            connection.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
            started = time.monotonic()
            self.assertEqual(connection.recv(4096), b"")  # closed by the server, no answer
            self.assertLess(time.monotonic() - started, 50)

    def test_page_texts_are_escaped_and_the_policy_forbids_script(self):
        eva = [row for row in self.served.record() if row["name"].startswith("Eva")][0]
        visitor = self.signed_in(eva)
        status, body, headers = visitor.request("/student")
        self.assertEqual(status, 200)
        self.assertNotIn("<script", body)
        self.assertIn("&lt;script&gt;", body)
        policy = headers["Content-Security-Policy"]
        self.assertIn("default-src 'none'", policy)
        self.assertNotIn("script-src", policy)
        cookie = Visitor(self.served)
        _, _, first = cookie.request("/")
        self.assertRegex(first["Set-Cookie"], r"HttpOnly; SameSite=Strict")

    def test_failed_sign_ins_slow_down_but_never_lock_out(self):
        visitor = Visitor(self.served)
        visitor.request("/")
        for _ in range(6):
            status, body, _ = visitor.request("/sign-in", {"csrf": visitor.csrf, "who": "petr-kral", "code": "wrong"})
            self.assertEqual(status, 403)
        started = time.monotonic()
        status, _, _ = visitor.request("/sign-in", {"csrf": visitor.csrf, "who": "petr-kral", "code": "wrong"})
        waited = time.monotonic() - started
        self.assertEqual(status, 403)
        self.assertGreater(waited, 0.4)  # slowed down ...
        status, _, _ = visitor.request("/sign-in", {"csrf": visitor.csrf, "who": "Petr Král", "code": self.petr["code"]})
        self.assertEqual(status, 200)  # ... but the right code still signs in

    def test_no_secret_in_the_log_or_readable_by_others(self):
        Visitor(self.served).request(self.served.teacher_url())
        self.signed_in(self.petr).request("/student")
        log = self.served.log_text()
        token = self.served.teacher_url().rsplit("=", 1)[1]
        for secret in (token, self.petr["code"], self.petr["password"], "token="):
            self.assertNotIn(secret, log)
        self.assertIn(" POST /sign-in 303 petr-kral", log)
        mode = stat.S_IMODE(os.stat(os.path.join(self.served.folder, "teacher-url.txt")).st_mode)
        self.assertEqual(mode, 0o600)  # the tests run as root: the mode is what keeps others out


class ClosedSubmissions(unittest.TestCase):
    def test_after_the_deadline_and_past_the_attempts_nothing_is_kept(self):
        # (what, options of the server, submissions made, kept afterwards, status of the last)
        cases = [
            ("past --until", ["--until", "2001-01-01 08:00"], 1, 0, 403),
            ("past --attempts", ["--attempts", "2"], 3, 2, 403),
        ]
        for what, options, submissions, kept, last in cases:
            with self.subTest(what):
                served = ServedClass(TOOL, TEMPLATES).start(*options)
                try:
                    row = served.student("jana-novakova")
                    visitor = Visitor(served)
                    visitor.sign_in(row["id"], row["code"])
                    for number in range(submissions):
                        answers = served.key_answers(row["id"])
                        answers[number] = "1"  # each submission its own sheet
                        status, body, _ = visitor.submit(answers)
                        visitor.request("/student")
                    self.assertEqual(status, last, body[:300])
                    self.assertEqual(len(served.kept_sheets(row["id"])), kept)
                    self.assertEqual(visitor.request("/student")[0], 200)  # the sheet stays readable
                finally:
                    served.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
