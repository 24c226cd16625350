#!/usr/bin/env python3
"""Load benchmark of `zorbi-class serve`: STUDENTS students, CONCURRENCY at a
time, each signing in and submitting SUBMISSIONS times through real HTTP
connections on the loopback. Checks that every submission is stored once
and whole and that the tables the server serves are those `zorbi-class
grade` writes afterwards; reports the latency of a submission (median, 99th
percentile) and the server's peak memory, beside the floor: the same
submissions made in process without HTTP (web_floor).

    bench/web_load.py build/class/zorbi-class templates [--floor build/bench/web_floor]
        [--students 200] [--concurrency 50] [--submissions 5]

Exits 1 when a check fails; the numbers are reported, never judged."""
import argparse
import concurrent.futures
import csv
import http.client
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

# The class's files read as the tests of serve read them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from web_support import key_answers, kept_sheets  # noqa: E402

WRONG = "9.99E+0099"


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Client:
    """One student's browser: one keep-alive connection, his cookie."""

    def __init__(self, port):
        self.connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
        self.cookie = ""
        self.csrf = ""

    def send(self, method, path, fields=None):
        body = urllib.parse.urlencode(fields) if fields is not None else None
        headers = {"Cookie": self.cookie} if self.cookie else {}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        self.connection.request(method, path, body=body, headers=headers)
        response = self.connection.getresponse()
        text = response.read().decode()
        cookie = response.getheader("Set-Cookie")
        if cookie:
            self.cookie = cookie.split(";", 1)[0]
        found = re.search(r'name="csrf" value="([^"]+)"', text)
        if found:
            self.csrf = found.group(1)
        return response.status, text


def visit(port, student, plan):
    """Signs in and submits every planned sheet; returns the latencies and the last answer page."""
    client = Client(port)
    client.send("GET", "/")
    status, _ = client.send("POST", "/sign-in", {"csrf": client.csrf, "who": student["id"], "code": student["code"]})
    if status != 303:
        raise RuntimeError("%s: sign-in answered %d" % (student["id"], status))
    client.send("GET", "/student")
    latencies = []
    last = ""
    for number, answers in enumerate(plan, 1):
        fields = {"csrf": client.csrf}
        fields.update({"r%d" % i: a for i, a in enumerate(answers)})
        started = time.perf_counter()
        status, text = client.send("POST", "/submit", fields)
        latencies.append(time.perf_counter() - started)
        if status != 200 or "Attempt %d is kept" % number not in text:
            raise RuntimeError("%s: submission %d answered %d" % (student["id"], number, status))
        last = text
    client.connection.close()
    return latencies, last


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("templates")
    parser.add_argument("--floor")
    parser.add_argument("--students", type=int, default=200)
    parser.add_argument("--concurrency", type=int, default=50)
    parser.add_argument("--submissions", type=int, default=5)
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="zorbi-web-load-")
    failures = []
    try:
        folder = os.path.join(work, "class")
        with open(os.path.join(work, "roster.csv"), "w") as f:
            f.write("name\n" + "".join("Student %03d\n" % i for i in range(options.students)))
        subprocess.run([options.tool, "new", os.path.join(work, "roster.csv"), folder, "--templates",
                        options.templates], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([options.tool, "codes", folder], check=True, stdout=subprocess.DEVNULL)
        floor_folder = os.path.join(work, "floor-class")
        shutil.copytree(folder, floor_folder, symlinks=True)
        with open(os.path.join(folder, "roster.csv"), newline="", encoding="utf-8") as f:
            students = list(csv.DictReader(f))
        # Submission k of a student has result k wrong, so every sheet is its own.
        plans = {}
        for student in students:
            right = key_answers(folder, student["id"])
            plans[student["id"]] = [right[:k] + [WRONG] + right[k + 1:] for k in range(options.submissions)]
            plans[student["id"]][-1] = right  # the last one right

        server = subprocess.Popen([options.tool, "serve", folder, "--listen", "127.0.0.1:0", "--attempts",
                                   str(options.submissions)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        port = int(re.search(r":(\d+)/", server.stdout.readline().decode()).group(1))
        started = time.perf_counter()
        latencies = []
        with concurrent.futures.ThreadPoolExecutor(options.concurrency) as pool:
            visits = [pool.submit(visit, port, s, plans[s["id"]]) for s in students]
            for done in visits:
                times, _ = done.result()
                latencies.extend(times)
        wall = time.perf_counter() - started
        memory = peak_memory_kib(server.pid)

        teacher = Client(port)
        with open(os.path.join(folder, "teacher-url.txt")) as f:
            link = f.read().strip()
        teacher.send("GET", link[link.index("/teacher"):])
        served = {name: teacher.send("GET", "/teacher/" + name)[1] for name in ("grades.csv", "results.csv")}
        server.send_signal(signal.SIGTERM)
        if server.wait(timeout=60) != 0:
            failures.append("the server did not end with 0 on SIGTERM")

        # Every submission stored once and whole.
        for student in students:
            id = student["id"]
            with open(os.path.join(folder, "print", id + ".txt"), "rb") as f:
                lines = f.read().count(b"\r\n")
            kept = kept_sheets(folder, id)
            if len(kept) != options.submissions:
                failures.append("%s: %d sheets kept of %d submitted" % (id, len(kept), options.submissions))
            for number, (path, answers) in enumerate(zip(kept, plans[id]), 1):
                with open(path, "rb") as f:
                    sheet = f.read()
                if sheet.count(b"\r\n") != lines or not sheet.endswith(b"\r\n"):
                    failures.append("%s: kept sheet %d is not whole" % (id, number))
                if number < options.submissions and sheet.count(WRONG.encode()) != 1:
                    failures.append("%s: kept sheet %d is not the one submitted" % (id, number))
        for place, _, names in os.walk(os.path.join(folder, "returned")):
            if any(n.startswith(".") or n.endswith(".new") for n in names):
                failures.append("a half-written sheet is left in " + place)

        # The tables the server served are those grade writes.
        subprocess.run([options.tool, "grade", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name, text in served.items():
            with open(os.path.join(folder, name), "rb") as f:
                if f.read() != text.encode():
                    failures.append("%s served differs from grade's" % name)

        floor = None
        if options.floor:
            with open(os.path.join(work, "plan.txt"), "w") as f:
                for student in students:
                    for answers in plans[student["id"]]:
                        f.write("\t".join([student["id"]] + answers) + "\n")
            out = subprocess.run([options.floor, floor_folder, os.path.join(work, "plan.txt")], check=True,
                                 capture_output=True, text=True).stdout
            numbers = dict(zip(out.split()[0::2], out.split()[1::2]))
            floor = (float(numbers["median_us"]), float(numbers["p99_us"]), int(numbers["peak_kib"]))

        total = len(latencies)
        print("students %d, %d at a time, %d submissions each: %d submissions in %.2f s (%.0f a second)" %
              (options.students, options.concurrency, options.submissions, total, wall, total / wall))
        print("| | median | 99th percentile | peak memory |")
        print("|---|---|---|---|")
        print("| over HTTP (zorbi-class serve) | %.2f ms | %.2f ms | %.1f MiB |" %
              (statistics.median(latencies) * 1e3, percentile(latencies, 0.99) * 1e3, memory / 1024))
        if floor:
            print("| in process, no HTTP (web_floor) | %.2f ms | %.2f ms | %s |" %
                  (floor[0] / 1e3, floor[1] / 1e3, "%.1f MiB" % (floor[2] / 1024)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
