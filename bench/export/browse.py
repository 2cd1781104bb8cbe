#!/usr/bin/python3
"""Opens a web edition's search page in headless Chromium from disk, once per search, each
in a fresh page, and prints for each: the bytes of the search index's parts it loaded (the
scripts under s/ that the page added) and the milliseconds from the start of the page's
navigation to the moment its count appeared.

usage: browse.py SITE MODE:TEXT...      (MODE is headword or body)
prints one line per search: MODE TEXT KIB MS COUNT
"""
import os
import shutil
import sys
import tempfile
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

# Set before the page's own scripts run: the time at which the count first shows.
WATCH = """
new MutationObserver((changes, observer) => {
  const note = document.getElementById('note');
  if (note && note.textContent && window.answeredAt === undefined) {
    window.answeredAt = performance.now();
    observer.disconnect();
  }
}).observe(document, {subtree: true, childList: true, characterData: true});
"""


def main():
    site, searches = sys.argv[1], sys.argv[2:]
    profile = tempfile.mkdtemp(prefix="chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-dev-shm-usage",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    try:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        for search in searches:
            mode, text = search.split(":", 1)
            browser.get("about:blank")
            browser.get("file://" + urllib.parse.quote(os.path.abspath(site)) +
                        "/search.html?q=" + urllib.parse.quote(text) + "&mode=" + mode)
            WebDriverWait(browser, 600).until(
                lambda b: b.execute_script("return window.answeredAt !== undefined"))
            ms, scripts, note = browser.execute_script(
                "return [window.answeredAt, Array.from(document.scripts).map(s => s.src),"
                " document.getElementById('note').textContent]")
            parts = [urllib.parse.unquote(urllib.parse.urlsplit(s).path) for s in scripts
                     if "/s/" in s]
            size = sum(os.path.getsize(p) for p in parts)
            print(f"{mode} {text} {size / 1024:.0f} {ms:.0f} {note}", flush=True)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
