"""zorbi-class serve over HTTPS: the pages come through TLS with a Secure
cookie, plain HTTP on that port gets no page, and a key that does not load
stops the start. Skips (77) where the build has no HTTPS or openssl is missing.
Usage: tls_test.py ZORBI_CLASS TEMPLATES"""
import os
import shutil
import socket
import ssl
import subprocess
import sys
import unittest
import urllib.request

from web_support import ServedClass

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]
if "--tls-cert" not in subprocess.run([TOOL, "serve", "--help"], capture_output=True, text=True).stdout:
    print("skipped: this build serves no HTTPS")
    sys.exit(77)
if not shutil.which("openssl"):
    print("skipped: openssl (the command) is not installed to make a certificate")
    sys.exit(77)


class Https(unittest.TestCase):
    def setUp(self):
        self.served = ServedClass(TOOL, TEMPLATES)
        self.cert = os.path.join(self.served.root, "cert.pem")
        self.key = os.path.join(self.served.root, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", self.key,
                        "-out", self.cert], check=True, capture_output=True)

    def tearDown(self):
        self.served.close()

    def test_pages_over_tls_with_a_secure_cookie(self):
        self.served.start("--tls-cert", self.cert, "--tls-key", self.key)
        self.assertTrue(self.served.teacher_url().startswith("https://127.0.0.1:"))
        base = "https://127.0.0.1:%d" % self.served.port
        context = ssl.create_default_context(cafile=self.cert)
        with urllib.request.urlopen(base + "/", context=context, timeout=30) as response:
            self.assertEqual(response.status, 200)
            self.assertRegex(response.headers["Set-Cookie"], r"HttpOnly; SameSite=Strict; Secure")
        with socket.create_connection(("127.0.0.1", self.served.port), timeout=30) as plain:
            plain.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
            self.assertNotIn(b"HTTP/1.1 200", plain.recv(4096))
        self.assertEqual(self.served.stop(), 0)

    def test_a_key_that_does_not_fit_stops_the_start(self):
        with open(self.key, "w") as f:
            f.write("no key\n")
        started = subprocess.run([TOOL, "serve", self.served.folder, "--listen", "127.0.0.1:0", "--tls-cert",
                                  self.cert, "--tls-key", self.key], capture_output=True, text=True, timeout=30)
        self.assertEqual(started.returncode, 1)
        self.assertIn("no private key", started.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
