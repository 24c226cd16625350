"""One student's whole visit and the teacher's table in headless Chromium:
sign in by name, read the sheet and the drawing, type the answers with one
wrong, submit, see the mark, try again, see both attempts, send the sheet as
a file; then the teacher's table. Skips (77) where Chromium, its driver or Selenium is missing.
Usage: browser_story_test.py ZORBI_CLASS TEMPLATES [SCREENSHOT_FOLDER]"""
import os
import shutil
import sys
import tempfile
import unittest

from web_support import ServedClass

TOOL, TEMPLATES = sys.argv[1], sys.argv[2]
SHOTS = sys.argv[3] if len(sys.argv) > 3 else None

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed (.ci/class installs it)")
    sys.exit(77)
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not CHROMIUM or not os.path.exists(DRIVER):
    print("skipped: chromium or chromium-driver is not installed (.ci/class installs them)")
    sys.exit(77)


class BrowserStory(unittest.TestCase):
    def setUp(self):
        self.served = ServedClass(TOOL, TEMPLATES).start()
        self.profile = tempfile.mkdtemp(prefix="zorbi-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=420,900",
                     "--user-data-dir=" + self.profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.browser = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.browser.set_page_load_timeout(60)
        self.browser.implicitly_wait(10)

    def tearDown(self):
        self.browser.quit()
        self.served.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def shot(self, name):
        if SHOTS:
            self.browser.save_screenshot(os.path.join(SHOTS, name + ".png"))

    def type_answers(self, answers):
        fields = self.browser.find_elements(By.CSS_SELECTOR, "form[action='/submit'] input[type=text]")
        self.assertEqual(len(fields), len(answers))
        for field, answer in zip(fields, answers):
            field.clear()
            field.send_keys(answer)
        self.click_and_wait(self.browser.find_element(By.CSS_SELECTOR, "form[action='/submit'] button"))

    def click_and_wait(self, button):
        """Clicks a form's button and waits for the page that answers it."""
        button.click()

        def gone(_):
            # The old page's button is gone once the answer has replaced the
            # page. Caught while the page is being replaced, the driver may
            # say so in another way than as a stale element.
            try:
                button.is_enabled()
                return False
            except WebDriverException:
                return True

        WebDriverWait(self.browser, 30).until(gone)

    def test_a_student_visit_and_the_teachers_table(self):
        b = self.browser
        row = self.served.student("petr-kral")
        # The code as the teacher hands it out: on the student's page of print.html.
        b.get("file://" + os.path.join(self.served.folder, "print.html"))
        handout = b.find_element(By.CSS_SELECTOR, "section#petr-kral p b").text
        self.assertEqual(handout, row["code"])
        b.get(self.served.base + "/")
        code_field = b.find_element(By.NAME, "code")
        self.assertEqual(code_field.get_attribute("type"), "password")
        b.find_element(By.NAME, "who").send_keys("Petr Král")
        code_field.send_keys(handout)
        self.click_and_wait(b.find_element(By.CSS_SELECTOR, "form[action='/sign-in'] button"))
        self.assertTrue(b.current_url.endswith("/student"))
        self.assertNotIn(row["code"], b.page_source)

        # The sheet as text, the drawing, and one labelled field per result.
        sheet = b.find_element(By.TAG_NAME, "pre").text
        self.assertIn("Vystupni hodnoty", sheet)
        drawing = b.find_element(By.CSS_SELECTOR, "img[src='/capacitor.svg']")
        self.assertGreater(b.execute_script("return arguments[0].naturalWidth", drawing), 0)
        labels = [e.text for e in b.find_elements(By.CSS_SELECTOR, "label.result-row span.label")]
        self.assertEqual(labels[:2], ["Is =", "Gs ="])
        self.shot("student-page")

        right = self.served.key_answers(row["id"])
        wrong = list(right)
        wrong[1] = "-" + wrong[1].lstrip("-")  # Gs with a wrong sign
        self.type_answers(wrong)
        note = b.find_element(By.CSS_SELECTOR, "div.note").text
        self.assertIn("Attempt 1 is kept", note)
        self.assertIn("Gs: wrong sign", note)
        self.assertNotIn(right[1].lstrip("-"), note)  # the key's value is never shown
        self.shot("marks")

        self.type_answers(right)
        note = b.find_element(By.CSS_SELECTOR, "div.note").text
        self.assertIn("Attempt 2 is kept", note)
        self.assertIn("%d of %d results accepted" % (len(right), len(right)), note)
        attempts = b.find_elements(By.CSS_SELECTOR, "ol > li")
        self.assertEqual(len(attempts), 2)

        # The same answers again as a file: kept as it came, a third attempt.
        kept = self.served.kept_sheets("petr-kral")[1]
        upload = os.path.join(self.profile, "zorbi_s.txt")
        shutil.copyfile(kept, upload)
        b.find_element(By.CSS_SELECTOR, "form[action='/upload'] input[type=file]").send_keys(upload)
        self.click_and_wait(b.find_element(By.CSS_SELECTOR, "form[action='/upload'] button"))
        self.assertIn("Attempt 3 is kept", b.find_element(By.CSS_SELECTOR, "div.note").text)
        with open(kept, "rb") as second, open(self.served.kept_sheets("petr-kral")[-1], "rb") as newest:
            self.assertEqual(second.read(), newest.read())

        # The teacher's table shows the newest attempt and the count.
        b.get(self.served.teacher_url())
        self.click_and_wait(b.find_element(By.LINK_TEXT, "Open the class table"))
        self.assertTrue(b.current_url.endswith("/teacher"))
        cells = [c.text for c in b.find_elements(By.XPATH, "//tr[td/a[text()='petr-kral']]/td")]
        self.assertEqual(cells[3:5], [str(len(right)), str(len(right))])
        self.assertEqual(cells[-2], "3")
        self.shot("teacher")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
