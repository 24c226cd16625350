"""zorbi-class serve, grade and new at once on one class: students submit
through real HTTP while grade runs again and again and new adds students
from a longer roster. Every grade and new ends with 0, every submission
answered as kept is stored once and whole among its own student's kept
sheets, and a last grade writes the tables the teacher downloads.
Usage: concurrent_commands_test.py ZORBI_CLASS TEMPLATES"""
import csv
import os
import subprocess
import sys
import threading
import unittest

from web_support import ServedClass, Visitor

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]

FIRST = ["Jana Nováková", "Petr Král", "Eva Malá"]
ADDED = ["Added Student %02d" % i for i in range(12)]
SUBMITTERS = 4  # the fourth shares the first one's student: two sessions numbering one student's sheets
SUBMISSIONS = 4


def roster(names):
    return "name\n" + "".join(name + "\n" for name in names)


class ConcurrentCommands(unittest.TestCase):
    def test_nothing_lost_or_mixed(self):
        served = ServedClass(TOOL, TEMPLATES, roster(FIRST)).start("--attempts", "100")
        try:
            self.run_together(served)
        finally:
            served.close()

    def run_together(self, served):
        students = served.record()
        keys = {row["id"]: served.key_answers(row["id"]) for row in students}
        submitted = {}  # wrong value -> (student id, status, the page's message)
        failures = []
        lock = threading.Condition()
        done = threading.Event()

        def submitter(number):
            try:
                row = students[number % len(students)]
                visitor = Visitor(served)
                visitor.sign_in(row["id"], row["code"])
                visitor.request("/student")
                for attempt in range(SUBMISSIONS):
                    # A value of its own in every submission, so each stored sheet names its submission.
                    wrong = "9.%d%dE+0099" % (number + 1, attempt + 1)
                    answers = list(keys[row["id"]])
                    answers[attempt % len(answers)] = wrong
                    status, body, _ = visitor.submit(answers)
                    # The page's message, not its head, says what became of the submission.
                    message = body[body.find("<p>Attempt"):][:400] if "is kept" in body else body[-600:]
                    with lock:
                        submitted[wrong] = (row["id"], status, message)
                        lock.notify_all()
            except Exception as error:  # a failed thread must fail the test, not vanish
                with lock:
                    failures.append("submitter %d: %r" % (number, error))

        commands = []

        def command(arguments):
            try:
                result = subprocess.run([TOOL, *arguments], capture_output=True, timeout=120)
            except subprocess.TimeoutExpired:
                with lock:
                    failures.append("%s did not end" % arguments[0])
                return
            with lock:
                commands.append((arguments[0], result.returncode, result.stderr.decode(errors="replace")))

        roster_path = os.path.join(served.root, "longer.csv")

        def grader():
            runs = 0
            while not done.is_set() or runs < 3:
                command(["grade", served.folder])
                runs += 1

        def maker():
            for step, count in enumerate(range(2, len(ADDED) + 1, 2)):
                # Each run of new after more answers, so that the runs fall among the submissions, not before them.
                with lock:
                    lock.wait_for(lambda: len(submitted) >= 2 * step or done.is_set(), timeout=120)
                with open(roster_path, "w", encoding="utf-8") as f:
                    f.write(roster(FIRST + ADDED[:count]))
                command(["new", roster_path, served.folder, "--templates", TEMPLATES])

        threads = [threading.Thread(target=submitter, args=(n,)) for n in range(SUBMITTERS)]
        # Two graders, so that grade meets grade as well as serve and new.
        others = [threading.Thread(target=grader), threading.Thread(target=grader), threading.Thread(target=maker)]
        for thread in others + threads:
            thread.start()
        for thread in threads:
            thread.join(timeout=300)
        done.set()
        for thread in others:
            thread.join(timeout=300)
        self.assertFalse(any(t.is_alive() for t in threads + others), "a thread did not end")
        self.assertEqual(failures, [])
        for name, code, stderr in commands:
            self.assertEqual(code, 0, "%s ended with %d while serve ran: %s" % (name, code, stderr))
        self.assertEqual(len(submitted), SUBMITTERS * SUBMISSIONS)
        for wrong, (id, status, body) in submitted.items():
            self.assertEqual(status, 200, "%s %s: %s" % (id, wrong, body))
            self.assertIn("is kept", body, "%s %s: %s" % (id, wrong, body))

        # Every student new added is in the record, the first ones unchanged.
        ids = [row["id"] for row in served.record()]
        self.assertEqual(len(ids), len(FIRST) + len(ADDED))
        self.assertEqual(ids[:len(FIRST)], [row["id"] for row in students])

        # Each submission once and whole, among its own student's sheets only.
        for row in served.record():
            id = row["id"]
            with open(os.path.join(served.folder, "print", id + ".txt"), "rb") as f:
                lines = f.read().count(b"\r\n")
            kept = served.kept_sheets(id)
            mine = sorted(w for w, (owner, _, _) in submitted.items() if owner == id)
            found = []
            for path in kept:
                with open(path, "rb") as f:
                    sheet = f.read()
                self.assertTrue(sheet.endswith(b"\r\n") and sheet.count(b"\r\n") == lines, path + " is not whole")
                values = [w for w in submitted if w.encode() in sheet]
                self.assertEqual(len(values), 1, "%s holds %r" % (path, values))
                found.extend(values)
            self.assertEqual(sorted(found), mine, id)
            if kept:
                # arrivals.csv names every kept sheet and no number beyond them.
                with open(os.path.join(served.folder, "returned", id, "arrivals.csv"), encoding="utf-8",
                          newline="") as f:
                    numbers = {int(r[0]) for r in csv.reader(f) if r and r[0].isdigit()}
                self.assertEqual(numbers, {int(os.path.basename(p)[:-4]) for p in kept}, id)
        for place, _, names in os.walk(os.path.join(served.folder, "returned")):
            self.assertEqual([n for n in names if n.startswith(".") or n.endswith(".new")], [], place)

        # A last grade writes what the server's teacher download shows.
        subprocess.run([TOOL, "grade", served.folder], check=True, capture_output=True, timeout=120)
        teacher = Visitor(served)
        self.assertEqual(teacher.request(served.teacher_url())[0], 200)
        for name in ("grades.csv", "results.csv"):
            status, body, _ = teacher.request("/teacher/" + name)
            self.assertEqual(status, 200, name)
            with open(os.path.join(served.folder, name), "rb") as f:
                self.assertEqual(body.encode(), f.read(), name)
        self.assertEqual(served.stop(15), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
