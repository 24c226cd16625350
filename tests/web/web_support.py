"""A class made by the real zorbi-class and its server started on the loopback,
for the tests of `zorbi-class serve`."""
import http.cookiejar
import os
import re
import shutil
import subprocess
import tempfile
import urllib.error
import urllib.parse
import urllib.request

MARKER = "+" * 13


class ServedClass:
    """A fresh class of the given roster and a server over it."""

    def __init__(self, tool, templates, roster="name\nJana Nováková\nPetr Král\nEva Malá\n"):
        self.tool = tool
        self.root = tempfile.mkdtemp(prefix="zorbi-web-")
        self.folder = os.path.join(self.root, "class")
        with open(os.path.join(self.root, "roster.csv"), "w", encoding="utf-8") as f:
            f.write(roster)
        subprocess.run([tool, "new", os.path.join(self.root, "roster.csv"), self.folder, "--templates", templates],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([tool, "codes", self.folder], check=True, stdout=subprocess.DEVNULL)
        self.server = None
        self.log_path = os.path.join(self.root, "serve.log")

    def start(self, *options):
        self.log = open(self.log_path, "ab")
        self.server = subprocess.Popen([self.tool, "serve", self.folder, "--listen", "127.0.0.1:0", *options],
                                       stdout=subprocess.PIPE, stderr=self.log, stdin=subprocess.DEVNULL)
        line = self.server.stdout.readline().decode()
        found = re.search(r"at (https?://127\.0\.0\.1:\d+/)", line)
        if not found:
            raise RuntimeError("the server did not start: " + line + self.log_text())
        self.base = found.group(1).rstrip("/")
        self.port = int(self.base.rsplit(":", 1)[1])
        return self

    def stop(self, signal_number=15):
        if self.server is None:
            return None
        self.server.send_signal(signal_number)
        code = self.server.wait(timeout=30)
        self.server.stdout.close()
        self.log.close()
        self.server = None
        return code

    def close(self):
        if self.server is not None:
            self.server.kill()
            self.server.wait()
            self.server.stdout.close()
            self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def record(self):
        """The class record's rows as dictionaries."""
        import csv
        with open(os.path.join(self.folder, "roster.csv"), encoding="utf-8", newline="") as f:
            return list(csv.DictReader(f))

    def student(self, id):
        return next(row for row in self.record() if row["id"] == id)

    def teacher_url(self):
        with open(os.path.join(self.folder, "teacher-url.txt")) as f:
            return f.read().strip()

    def key_answers(self, id):
        """The numbers of the student's key, in the order of its result lines."""
        return key_answers(self.folder, id)

    def kept_sheets(self, id):
        """The paths of the student's kept sheets, the first first: returned/<id>/0001.txt ...,
        or returned/<id>.txt, <id>.2.txt ... in a class of the earlier layout."""
        return kept_sheets(self.folder, id)


def key_answers(folder, id):
    with open(os.path.join(folder, "students", id, "zorbi_u.dat"), encoding="latin-1", newline="") as f:
        lines = f.read().split("\r\n")
    start = next(i for i, line in enumerate(lines) if MARKER in line)
    answers = []
    for line in lines[start + 1:]:
        if MARKER in line:
            break
        if "=" in line:
            answers.append(line.split("=", 1)[1].split()[0])
    return answers


def kept_sheets(folder, id):
    returned = os.path.join(folder, "returned")
    own = os.path.join(returned, id)
    if os.path.isdir(own):
        names = sorted(n for n in os.listdir(own) if re.fullmatch(r"\d{4,6}\.txt", n))
        return [os.path.join(own, n) for n in names]
    if not os.path.isdir(returned):
        return []
    names = [n for n in os.listdir(returned) if n == id + ".txt" or re.fullmatch(re.escape(id) + r"\.\d+\.txt", n)]
    names.sort(key=lambda n: int(n.split(".")[-2]) if n.count(".") > 1 else 1)
    return [os.path.join(returned, n) for n in names]


class Visitor:
    """A browser without script: cookies kept, redirects followed."""

    def __init__(self, served):
        self.served = served
        self.cookies = http.cookiejar.CookieJar()
        self.opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(self.cookies))
        self.csrf = None

    def request(self, path, fields=None, method=None):
        url = path if path.startswith("http") else self.served.base + path
        data = urllib.parse.urlencode(fields).encode() if fields is not None else None
        request = urllib.request.Request(url, data=data, method=method)
        try:
            response = self.opener.open(request, timeout=30)
            status, body, headers = response.status, response.read().decode(), response.headers
        except urllib.error.HTTPError as error:
            status, body, headers = error.code, error.read().decode(), error.headers
        found = re.search(r'name="csrf" value="([^"]+)"', body)
        if found:
            self.csrf = found.group(1)
        return status, body, headers

    def sign_in(self, who, code):
        self.request("/")
        return self.request("/sign-in", {"csrf": self.csrf, "who": who, "code": code})

    def upload(self, sheet, csrf):
        """Sends `sheet` (bytes) as the file of the upload form, with `csrf` (None: without the field)."""
        boundary = "zorbi-test-boundary"
        parts = []
        if csrf is not None:
            parts.append(b'--%s\r\nContent-Disposition: form-data; name="csrf"\r\n\r\n%s\r\n' %
                         (boundary.encode(), csrf.encode()))
        parts.append(b'--%s\r\nContent-Disposition: form-data; name="sheet"; filename="zorbi_s.txt"\r\n'
                     b'Content-Type: text/plain\r\n\r\n%s\r\n--%s--\r\n' % (boundary.encode(), sheet, boundary.encode()))
        request = urllib.request.Request(self.served.base + "/upload", data=b"".join(parts), method="POST")
        request.add_header("Content-Type", "multipart/form-data; boundary=" + boundary)
        try:
            response = self.opener.open(request, timeout=30)
            return response.status, response.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode()

    def submit(self, answers):
        fields = {"csrf": self.csrf}
        fields.update({"r%d" % i: answer for i, answer in enumerate(answers)})
        return self.request("/submit", fields)
