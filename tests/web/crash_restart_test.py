"""zorbi-class serve killed with SIGKILL between submissions and started
again: every submission it had answered as kept is there whole, the
teacher's link still works, and SIGTERM ends it with 0.
Usage: crash_restart_test.py ZORBI_CLASS TEMPLATES"""
import os
import sys
import unittest

from web_support import ServedClass, Visitor

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]


class CrashAndRestart(unittest.TestCase):
    def test_nothing_accepted_is_lost(self):
        served = ServedClass(TOOL, TEMPLATES).start("--attempts", "10")
        try:
            row = served.student("petr-kral")
            right = served.key_answers(row["id"])
            link = served.teacher_url()
            answered = []
            for round_number in range(3):
                visitor = Visitor(served)
                visitor.sign_in(row["id"], row["code"])
                answers = list(right)
                answers[round_number] = "9.99E+0099"  # each submission its own bytes
                status, body, _ = visitor.submit(answers)
                self.assertEqual(status, 200, body[:300])
                self.assertIn("is kept", body)
                answered.append(answers[round_number])
                served.stop(9)  # kill -9 right behind the answer
                served.start("--attempts", "10")

            kept = served.kept_sheets(row["id"])
            self.assertEqual(len(kept), 3)
            for path, wrong in zip(kept, answered):
                with open(path, "rb") as f:
                    sheet = f.read()
                self.assertIn(wrong.encode(), sheet)
                self.assertTrue(sheet.endswith(b"\r\n"))  # whole, to its last line
            for place, _, names in os.walk(os.path.join(served.folder, "returned")):
                self.assertEqual([n for n in names if n.startswith(".") or n.endswith(".new")], [], place)

            visitor = Visitor(served)
            visitor.sign_in(row["id"], row["code"])
            status, body, _ = visitor.request("/student")
            self.assertEqual(body.count("results accepted"), 3)
            # The same token (the port, taken free at each start, may differ).
            self.assertEqual(served.teacher_url().rsplit("=", 1)[1], link.rsplit("=", 1)[1])
            self.assertEqual(Visitor(served).request(served.teacher_url())[0], 200)
            self.assertEqual(served.stop(15), 0)
        finally:
            served.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
