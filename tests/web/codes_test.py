"""zorbi-class codes on a class made before: the record gains the column and
print.html is made again, nothing else changes; a second run changes
nothing; grade and new read the record with its codes, and a student added
later gets his code at once.
Usage: codes_test.py ZORBI_CLASS TEMPLATES"""
import csv
import hashlib
import os
import subprocess
import sys
import unittest

from web_support import ServedClass

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]


def snapshot(folder):
    files = {}
    for place, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(place, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return files


def record(folder):
    with open(os.path.join(folder, "roster.csv"), encoding="utf-8", newline="") as f:
        return list(csv.reader(f))


class Codes(unittest.TestCase):
    def test_a_class_made_before_gains_its_codes_and_nothing_else_changes(self):
        served = ServedClass(TOOL, TEMPLATES)  # made and given its codes
        try:
            folder = served.folder
            # The class as an earlier version left it: no code column.
            rows = record(folder)
            with open(os.path.join(folder, "roster.csv"), "w", encoding="utf-8", newline="") as f:
                csv.writer(f, lineterminator="\r\n").writerows(row[:5] for row in rows)
            before = snapshot(folder)

            subprocess.run([TOOL, "codes", folder], check=True, stdout=subprocess.DEVNULL)
            after = snapshot(folder)
            changed = sorted(name for name in after if after[name] != before.get(name))
            self.assertEqual(changed, ["print.html", "roster.csv"])
            with_codes = record(folder)
            self.assertEqual(with_codes[0], ["id", "name", "password", "key", "variant", "code"])
            self.assertEqual([row[:5] for row in with_codes[1:]], [row[:5] for row in rows[1:]])
            for row in with_codes[1:]:
                self.assertRegex(row[5], r"^[a-z2-9]{5}-[a-z2-9]{5}$")
            self.assertEqual(len({row[5] for row in with_codes[1:]}), len(with_codes) - 1)

            subprocess.run([TOOL, "codes", folder], check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(snapshot(folder), after)

            self.assertEqual(subprocess.run([TOOL, "grade", folder], stdout=subprocess.DEVNULL).returncode, 0)
            with open(os.path.join(served.root, "roster.csv"), "a", encoding="utf-8") as f:
                f.write("Oto Bílý\n")
            subprocess.run([TOOL, "new", os.path.join(served.root, "roster.csv"), folder, "--templates", TEMPLATES],
                           check=True, stdout=subprocess.DEVNULL)
            oto = [row for row in record(folder) if row[1] == "Oto Bílý"][0]
            self.assertRegex(oto[5], r"^[a-z2-9]{5}-[a-z2-9]{5}$")
        finally:
            served.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
