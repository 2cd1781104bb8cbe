#!/usr/bin/python3
"""The web edition of the sample in a real browser: headless Chromium opens it from disk,
a headword is typed into the search box, a hit is opened, a cross-reference followed; every
picture on each page must have loaded and the console must show no error.

Then every page of editions with a line of 2 MB and of 10 MB without a space (a body line,
a headword, the title line) and of 10 MB of ordinary lines is opened at the width of a
phone, 375 pixels: each must load and be laid out without a horizontal scroll bar, show a
name cut where names are listed and whole where it is read, and hold a long text in parts
laid out only near the screen. How long each took is printed as a figure beside its peer,
the same page of an edition of one short entry opened just before it; the limit waited for
is generous and no bound.

usage: browser_test.py JTNTOOL SAMPLE_DICTIONARY WORK_DIR
Exits 77 (skipped) where Chromium, its driver or Selenium is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

SKIP = 77
CRLF = b"\r\n"
# How long a page may take to load before the test gives up on it: far beyond any figure,
# for a machine that runs many tests at once.
PAGE_LIMIT = 900


def dictionary(title, headword, body):
    """A dictionary of one entry of category Y, as CP932 bytes with CR LF."""
    return CRLF.join([title, b"Y", headword, "ちょうぎょう".encode("cp932"), body, b"/",
                      b"*end", b""])


def long_line_cases():
    """(name, dictionary bytes, length of the long line in characters): each long line where
    it stands. The letter is "t", which fonts kern and join with its neighbours: a browser
    that shapes a run again at each break it tries takes minutes over such a line."""
    title = "長行の事典 辞書".encode("cp932")
    headword = "長行".encode("cp932")
    cases = []
    for size in (2_000_000, 10_000_000):
        mb = size // 1_000_000
        cases.append((f"body line of {mb} MB", dictionary(title, headword, b"t" * size), size))
        cases.append((f"headword of {mb} MB", dictionary(title, b"t" * size, b"x"), size))
        cases.append((f"title line of {mb} MB",
                      dictionary(b"t" * size + "辞書".encode("cp932"), headword, b"x"), size))
    # As many bytes as the longest line, in lines of words.
    words = CRLF.join([b"ttttttttt " * 8] * (10_000_000 // 82))
    cases.append(("10 MB of ordinary lines", dictionary(title, headword, words), 80))
    return cases


# Every page of an edition of one entry, the search page with a query that finds it.
LONG_LINE_PAGES = ("index.html", "i/1-1.html", "i/8-1.html", "e/0.html",
                   "search.html?q=" + urllib.parse.quote("ちょうぎょう"))
# Characters of a name where names are listed, as the export cuts them, and the longest
# text such a place may show: a headword and a reading, each cut, with their marks.
NAME_CHARACTERS = 200
LISTED_LIMIT = 2 * (NAME_CHARACTERS + 1) + 10
LISTED_LENGTHS = ("[document.title].concat(Array.from(document.querySelectorAll("
                  "'.bar .home, h2, .hits a, .jump h1')).map(e => e.textContent))"
                  ".map(t => t.length)")


def export_long_line(jtntool, work, n, data):
    folder = os.path.join(work, f"long{n}")
    os.makedirs(folder)
    path = os.path.join(folder, "quelvora.jtn")
    with open(path, "wb") as f:
        f.write(data)
    site = os.path.join(folder, "web")
    subprocess.run([jtntool, "export", path, "--html", site], check=True,
                   stderr=subprocess.DEVNULL)
    return site


def open_timed(browser, site, page):
    """Opens a page and returns the seconds until it loaded and was laid out."""
    path, _, query = page.partition("?")
    browser.get("about:blank")
    start = time.monotonic()
    browser.get("file://" + urllib.parse.quote(os.path.join(site, path)) +
                ("?" + query if query else ""))
    browser.execute_script("return document.documentElement.scrollWidth")
    return time.monotonic() - start


def check_long_lines(browser, jtntool, work, failures):
    """Each page of each edition is opened beside the same page of an edition of one short
    entry, opened just before it as its peer; their times are printed as a figure."""
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 375, "height": 800, "deviceScaleFactor": 1,
                             "mobile": True})
    browser.set_page_load_timeout(PAGE_LIMIT)
    peer = export_long_line(jtntool, work, "peer", dictionary(
        "長行の事典 辞書".encode("cp932"), "長行".encode("cp932"), b"x"))
    for n, (name, data, size) in enumerate(long_line_cases()):
        site = export_long_line(jtntool, work, n, data)
        for page in LONG_LINE_PAGES:
            what = f"{name}: {page.split('?')[0]}"
            peer_seconds = open_timed(browser, peer, page)
            try:
                seconds = open_timed(browser, site, page)
            except Exception as e:  # the driver's timeout: the page did not load in the limit
                failures.append(f"{what}: not loaded after {PAGE_LIMIT} s: {e}")
                continue
            print(f"figure: {what}: loaded and laid out in {seconds:.2f} s, "
                  f"{seconds / max(peer_seconds, 0.001):.1f} times the {peer_seconds:.2f} s "
                  "of its peer", flush=True)
            state, scroll, width, texts, whole, parts = browser.execute_script(
                "return [document.readyState, document.documentElement.scrollWidth,"
                " document.documentElement.clientWidth, " + LISTED_LENGTHS +
                ", Math.max(0, ...Array.from(document.querySelectorAll("
                "'.body, h1.title')).map(e => e.textContent.length)),"
                " Array.from(document.querySelectorAll('.part'))"
                ".map(e => getComputedStyle(e).contentVisibility)]")
            if state != "complete":
                failures.append(f"{what}: readyState is {state}")
            if width != 375 or scroll > width:
                failures.append(f"{what}: {scroll} pixels wide in a page of {width}")
            # A name is cut where names are listed...
            if max(texts) > LISTED_LIMIT:
                failures.append(f"{what}: a title, heading or listed name of {max(texts)} "
                                "characters")
            # ...and whole where it is read: the entry's body, the title page's title.
            if (page == "e/0.html" and "title" not in name or
                    page == "index.html" and "title" in name) and whole < size:
                failures.append(f"{what}: the longest text shown has {whole} characters of "
                                f"{size}")
            # A long text stands in parts that are laid out only near the screen.
            if whole > 100_000 and (len(parts) < whole // 65_536 or
                                    any(v != "auto" for v in parts)):
                failures.append(f"{what}: {len(parts)} parts ({set(parts)}) for a text of "
                                f"{whole} characters")
            if page.startswith("search") and not browser.find_elements("css selector",
                                                                       "#hits a"):
                failures.append(f"{what}: the search found nothing")


def check_parts_show_as_lines(browser, jtntool, work, failures):
    """A long body is written in parts; laid out whole, the parts must stand in exactly the
    rows of the same text without them, where a line of megabytes offered a break (<wbr>)
    at each part's end. A body of lines of words and empty lines, and a line of "t" longer
    than three parts, at the width of a phone and of a desktop."""
    lines = []
    for n in range(4000):
        lines.append(("語 " * (n % 37) + "本文の行" * (n % 5)).encode("cp932"))
        if n % 3 == 0:
            lines.append(b"")
        if n == 2500:
            lines.append(b"t" * 200_000)
    site = export_long_line(jtntool, work, "rows", dictionary(
        "長行の事典 辞書".encode("cp932"), "長行".encode("cp932"), CRLF.join(lines)))
    browser.get("file://" + urllib.parse.quote(os.path.join(site, "e/0.html")))
    for width in (375, 1024):
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": width, "height": 800, "deviceScaleFactor": 1,
                                 "mobile": width < 500})
        browser.refresh()
        parts, with_parts, without = browser.execute_script("""
            const body = document.querySelector('.body');
            const parts = Array.from(body.querySelectorAll('.part'));
            parts.forEach(p => p.style.contentVisibility = 'visible');
            const withParts = body.getBoundingClientRect().height;
            const ends = parts.map(p => (p.lastChild || {}).nodeName);
            parts.forEach((p, i) => {
              if (i > 0 && ends[i - 1] !== 'BR')
                p.before(document.createElement('wbr'));
              p.replaceWith(...p.childNodes);
            });
            return [parts.length, withParts, body.getBoundingClientRect().height];""")
        if parts < 4 or with_parts != without:
            failures.append(f"a body in {parts} parts is {with_parts} pixels tall at {width}, "
                            f"{without} without them")


# How long a wait for the page goes on before it gives up, in seconds.
PATIENCE = 90


def start_browser(work):
    """Headless Chromium through its driver, with a profile of its own in work, and the
    profile's folder; None where Selenium, Chromium or its driver is missing (said why)."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        print("skipped: python3-selenium is not installed (scripts/setup installs it)")
        return None
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("skipped: chromium and chromium-driver are not installed (scripts/setup installs them)")
        return None
    profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=420,900", "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=options), profile


def main():
    jtntool, dictionary, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = os.path.join(work, "web")
    subprocess.run([jtntool, "export", dictionary, "--html", site], check=True)
    started = start_browser(work)
    if not started:
        return SKIP
    browser, profile = started
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.common.exceptions import TimeoutException
    failures = []

    def await_(what, condition):
        # Waits for the condition; a page that is met goes on at once, and a machine busy with
        # builds may take many seconds. Gives up saying what it waited for.
        WebDriverWait(browser, PATIENCE).until(
            condition, message=f"{what}: not seen within {PATIENCE} s (at {browser.current_url})")

    def check_page(what):
        await_(f"{what} loaded",
               lambda b: b.execute_script("return document.readyState") == "complete")
        broken = browser.execute_script(
            "return Array.from(document.images)"
            ".filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.src)")
        if broken:
            failures.append(f"{what}: pictures that did not load: {broken}")
        for entry in browser.get_log("browser"):
            if entry["level"] in ("SEVERE", "ERROR"):
                failures.append(f"{what}: console: {entry['message']}")
        # Nothing may be loaded from outside the edition.
        outside = browser.execute_script(
            "return performance.getEntriesByType('resource').map(r => r.name)"
            ".filter(n => !n.startsWith('file:'))")
        if outside:
            failures.append(f"{what}: loaded from outside: {outside}")

    try:
        browser.get("file://" + urllib.parse.quote(os.path.join(site, "index.html")))
        check_page("title page")

        # A headword typed into the search box, and Enter.
        field = browser.find_element(By.CSS_SELECTOR, "form.search input[name=q]")
        field.send_keys("油壺")
        field.send_keys(Keys.ENTER)
        await_("the search page", lambda b: b.current_url.split("?")[0].endswith("/search.html"))
        await_("hits for 油壺", lambda b: len(b.find_elements(By.CSS_SELECTOR, "#hits a")) > 0)
        check_page("search page")
        hits = [a.text for a in browser.find_elements(By.CSS_SELECTOR, "#hits a")]
        # Headword or reading, in file order, as the window's headword search lists them.
        if hits[0] != "油壺 《 あぶらつぼ 》":
            failures.append(f"search hits: {hits}")
        browser.save_screenshot(os.path.join(work, "search.png"))

        browser.find_elements(By.CSS_SELECTOR, "#hits a")[0].click()
        await_("the entry of the first hit", lambda b: "#e" in b.current_url)
        check_page("entry page")
        anchor = browser.current_url.split("#", 1)[1]
        entry = browser.find_element(By.ID, anchor)
        if not entry.find_element(By.TAG_NAME, "h2").text.startswith("油壺"):
            failures.append("the hit did not open 油壺")
        if not entry.find_elements(By.CSS_SELECTOR, ".pictures img"):
            failures.append("油壺 shows no picture")
        browser.execute_script("arguments[0].scrollIntoView()", entry)
        browser.save_screenshot(os.path.join(work, "entry.png"))

        # Its cross-reference →油蔵 leads to that entry.
        link = next(a for a in entry.find_elements(By.CSS_SELECTOR, ".related a") if a.text == "→油蔵")
        link.click()
        await_("the entry of →油蔵", lambda b: b.current_url.split("#", 1)[-1] != anchor)
        check_page("cross-reference")
        target = browser.find_element(By.ID, browser.current_url.split("#", 1)[1])
        if not target.find_element(By.TAG_NAME, "h2").text.startswith("油蔵 《"):
            failures.append("the cross-reference did not lead to 油蔵")

        check_long_lines(browser, jtntool, work, failures)
        check_parts_show_as_lines(browser, jtntool, work, failures)
    except TimeoutException as timeout:
        failures.append(timeout.msg)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
