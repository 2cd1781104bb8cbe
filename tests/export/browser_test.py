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

usage: browser_test.py JTNTOOL SAMPLE_DICTIONARY WORK_DIR FOLDINGDUMP
       browser_test.py --edict JTNTOOL EDICT2JTN WORK_DIR
The second form compares the body search of the web edition of Debian's EDICT with
jtntool body on 200 texts drawn from it.
Exits 77 (skipped) where Chromium, its driver or Selenium is not installed.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.common.exceptions import TimeoutException
except ImportError:
    webdriver = None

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


def entry_address(headword, reading):
    return "web/e/0.html#" + urllib.parse.quote(f"{headword}《{reading}》")


def shown_entries(browser):
    """The headwords of the entries that are laid out on the page."""
    return browser.execute_script(
        "return Array.from(document.querySelectorAll('.entry'))"
        ".filter(e => e.getClientRects().length > 0)"
        ".map(e => e.querySelector('.headword').textContent)")


def emulate(browser, features):
    browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": features})


def open_address(browser, await_, url):
    browser.get("about:blank")
    browser.get(url)
    await_(f"{url} loaded", lambda b: b.execute_script(
        "return document.readyState === 'complete'"))


def reader_views():
    """(what the reader does, what the reader must see): each action gets the browser and
    the edition's base URL and returns nothing; each check returns a list of problems."""
    oil = entry_address("油壺", "あぶらつぼ")

    def opened_entry(browser, await_, base):
        open_address(browser, await_, base + oil)
        await_("the entry's title", lambda b: b.title.startswith("油壺 – "))

    def sees_marked_entry(browser):
        state = browser.execute_script(
            "const e = document.getElementById('油壺《あぶらつぼ》');"
            "const r = e.getBoundingClientRect();"
            "return [e.matches(':target'), r.top >= 0 && r.top < innerHeight,"
            " getComputedStyle(e).outlineStyle]")
        return [] if state == [True, True, "solid"] else [f"target, in view, outline: {state}"]

    def printed(browser, await_, base):
        opened_entry(browser, await_, base)
        emulate(browser, [{"name": "prefers-color-scheme", "value": "light"}])
        browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})

    def sees_one_entry_printed(browser):
        problems = []
        shown = shown_entries(browser)
        if shown != ["油壺"]:
            problems.append(f"entries printed: {shown}")
        if browser.execute_script("return document.querySelector('form.search')"
                                  ".getClientRects().length") != 0:
            problems.append("the search form is printed")
        browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        if len(shown_entries(browser)) < 2:
            problems.append("on screen the page shows one entry only")
        return problems

    typed = "油"
    state = {}

    def hit_texts(browser):
        return [a.text for a in browser.find_elements(By.CSS_SELECTOR, "#hits a")]

    def searched(browser, await_, base):
        # Typed into the field of the search page, key by key, not given in the address.
        open_address(browser, await_, base + "web/search.html")
        field = browser.find_element(By.CSS_SELECTOR, "form.search input[name=q]")
        field.send_keys(typed)
        await_("hits for the typed text", lambda b: len(hit_texts(b)) > 1)
        state["hits"] = hit_texts(browser)
        state["address"] = browser.current_url

    def reloaded(browser, await_, base):
        searched(browser, await_, base)
        browser.refresh()
        await_("the page reloaded", lambda b: b.execute_script(
            "return document.readyState === 'complete'") and len(hit_texts(b)) > 0)

    def went_back(browser, await_, base):
        searched(browser, await_, base)
        browser.find_elements(By.CSS_SELECTOR, "#hits a")[1].click()
        await_("the entry of the second hit", lambda b: "/e/" in b.current_url)
        browser.back()
        await_("the search page again", lambda b: "search.html" in b.current_url and
               len(hit_texts(b)) > 0)

    def sees_same_search(browser):
        problems = []
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(browser.current_url).query)
        if query.get("q") != [typed]:
            problems.append(f"address {browser.current_url} (after typing: {state['address']})")
        field = browser.find_element(By.CSS_SELECTOR, "form.search input[name=q]")
        if field.get_attribute("value") != typed:
            problems.append(f"the field holds {field.get_attribute('value')!r}")
        if hit_texts(browser) != state["hits"]:
            problems.append(f"hits {hit_texts(browser)[:5]}, before {state['hits'][:5]}")
        return problems

    def folded_search(text, hit):
        def action(browser, await_, base):
            open_address(browser, await_, base + "folding/web/search.html")
            field = browser.find_element(By.CSS_SELECTOR, "form.search input[name=q]")
            field.send_keys(text)
            await_(f"the count for {text}", lambda b: b.find_element(By.ID, "note").text)

        def check(browser):
            hits = hit_texts(browser)
            return [] if hits == [hit] else [f"{text!r} finds {hits}"]
        return action, check

    def folding_of_every_character(browser):
        # The web edition's folding of the whole Basic Multilingual Plane but the surrogates,
        # against the program's.
        script = browser.execute_script(
            "let s = ''; for (let c = 0; c < 0x10000; c++)"
            " if (c < 0xD800 || c > 0xDFFF) s += String.fromCharCode(c);"
            "return window.quelvoraFold(s);")
        with open(FOLDING_DUMP, encoding="utf-8", newline="") as f:
            program = f.read()
        differ = [f"U+{ord(a):04X}: script U+{ord(b):04X}, program U+{ord(c):04X}"
                  for a, b, c in zip(bmp_characters(), script, program) if b != c]
        if len(script) != len(program):
            differ.append(f"{len(script)} characters from the script, {len(program)} from the program")
        return differ[:10]

    def moved_entry(browser, await_, base):
        # An address made when 渡し stood on the first page of entries.
        open_address(browser, await_, base + entry_address("渡し", "わたし"))
        await_("the page that now holds 渡し", lambda b: "/e/1.html#" in b.current_url and
               b.title.startswith("渡し – "))

    def sees_moved_entry(browser):
        shown = browser.execute_script("return document.querySelector(':target .headword')"
                                       ".textContent")
        return [] if shown == "渡し" else [f"the marked entry is {shown!r}"]

    def same_hits_as_jtntool(browser, await_, base):
        open_address(browser, await_, base + "web/search.html")
        state["compared"] = []
        for text in SEARCH_TEXTS:
            browser.get(base + "web/search.html?q=" + urllib.parse.quote(text))
            await_(f"the count for {text!r}", lambda b: b.find_element(By.ID, "note").text)
            state["compared"].append((text, hit_texts(browser)))

    def sees_same_hits(browser):
        problems = []
        for text, hits in state["compared"]:
            run = subprocess.run([JTNTOOL, "search", SAMPLE, text], capture_output=True,
                                 text=True)
            expected = run.stdout.splitlines()
            if hits != expected:
                problems.append(f"{text!r}: {hits[:4]} ({len(hits)}), jtntool "
                                f"{expected[:4]} ({len(expected)})")
        return problems

    def body_searched(text):
        def action(browser, await_, base):
            # The mode chosen with a click, the text typed.
            open_address(browser, await_, base + "web/search.html")
            browser.find_element(By.CSS_SELECTOR, "input[name=mode][value=body]").click()
            field = browser.find_element(By.CSS_SELECTOR, "form.search input[name=q]")
            field.send_keys(text)
            await_(f"the count for {text!r}", lambda b: b.find_element(By.ID, "note").text)
            state["body"] = (text, result_of_page(browser))

        def check(browser):
            problems = compare_with_jtntool("body", SAMPLE, [state["body"]])
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(browser.current_url).query)
            if query.get("mode") != ["body"]:
                problems.append(f"the mode is not in the address {browser.current_url}")
            return problems
        return action, check

    def body_searches(browser, await_, base):
        state["compared"] = [(text, search_page_result(browser, await_, base + "web/", text,
                                                       "body"))
                             for text in BODY_TEXTS]

    def phone(browser, await_, base):
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": 375, "height": 800, "deviceScaleFactor": 1,
                                 "mobile": True})
        state["phone"] = []
        for page in ("web/index.html", "web/search.html?q=" + urllib.parse.quote("油"),
                     entry_address("油壺", "あぶらつぼ"), "web/i/8-1.html", "web/i/8-k1-1.html"):
            open_address(browser, await_, base + page)
            if "search" in page:
                await_("hits", lambda b: len(hit_texts(b)) > 0)
            state["phone"].append((page, browser.execute_script(
                "const links = Array.from(document.querySelectorAll("
                "'.hits a, .related a, .categories a, .kana a, .pager a'))"
                ".map(a => a.getBoundingClientRect());"
                "const close = links.filter((r, i) => i > 0 &&"
                " (r.height < 44 || (r.top < links[i - 1].bottom && r.left < links[i - 1].right"
                " && r.top >= links[i - 1].top)));"
                "return [document.documentElement.scrollWidth,"
                " document.documentElement.clientWidth, links.length, close.length]")))
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def sees_phone_pages(browser):
        problems = []
        for page, (scroll, width, links, close) in state["phone"]:
            if scroll > width:
                problems.append(f"{page}: {scroll} pixels wide at {width}")
            if close:
                problems.append(f"{page}: {close} of {links} links under 44 pixels or overlapping")
        return problems

    def dark(browser, await_, base):
        emulate(browser, [{"name": "prefers-color-scheme", "value": "dark"}])
        open_address(browser, await_, base + entry_address("油壺", "あぶらつぼ"))

    def sees_dark_page(browser):
        colours = browser.execute_script(
            "const c = e => getComputedStyle(e).backgroundColor + ' / ' + getComputedStyle(e).color;"
            "return [c(document.body), c(document.querySelector('header.bar'))]")
        emulate(browser, [{"name": "prefers-color-scheme", "value": "light"}])
        dark_ground = all(c.startswith("rgb(22, 22, 26)") for c in colours)
        return [] if dark_ground else [f"colours in the dark: {colours}"]

    def scrolled_far(browser, await_, base):
        open_address(browser, await_, base + entry_address("油壺", "あぶらつぼ"))
        browser.execute_script("window.scrollTo(0, document.body.scrollHeight / 2)")

    def sees_title_bar(browser):
        top = browser.execute_script(
            "return document.querySelector('header.bar').getBoundingClientRect().top")
        return [] if top == 0 else [f"the title bar is at {top} after scrolling"]

    def tabbed(browser, await_, base):
        # A page opened without a fragment: the first Tab starts from the top.
        open_address(browser, await_, base + "web/e/0.html")
        ActionChains(browser).send_keys(Keys.TAB).perform()
        state["first"] = browser.execute_script(
            "const a = document.activeElement; const r = a.getBoundingClientRect();"
            "return [a.className, a.textContent, r.left >= 0 && r.width > 0]")
        ActionChains(browser).send_keys(Keys.ENTER).perform()
        await_("the skip link followed", lambda b: b.current_url.endswith("#main"))

    def sees_skip_link(browser):
        problems = []
        if state["first"] != ["skip", "本文へスキップ", True]:
            problems.append(f"the first Tab reaches {state['first']}")
        if browser.execute_script("return document.activeElement.id") != "main":
            problems.append("Enter on the skip link left the focus before the main part")
        return problems

    def counted(browser, await_, base):
        searched(browser, await_, base)

    def sees_count_announced(browser):
        note = browser.find_element(By.ID, "note")
        if note.get_attribute("aria-live") != "polite" or not note.text.endswith("件"):
            return [f"the count {note.text!r} is not in a live region"]
        return []

    def kana_browsed(browser, await_, base):
        open_address(browser, await_, base + "web/i/8-1.html")
        browser.find_element(By.LINK_TEXT, "か").click()
        await_("the か row", lambda b: "8-k1-1.html" in b.current_url)

    def sees_kana_row(browser):
        readings = [a.text.split(" 《 ")[1][:-2]
                    for a in browser.find_elements(By.CSS_SELECTOR, ".hits a")]
        expected = sorted(r for r in all_readings() if r[:1] and r[0] in
                          "かきくけこがぎぐげごカキクケコガギグゲゴ")
        ours = sorted(readings)
        if ours != expected or readings != sorted(readings, key=hiragana):
            return [f"the か row lists {readings}, the sample's readings in it are {expected}"]
        return []

    return [
        ("a 375 pixel viewport: no horizontal scroll, 44 pixel targets", phone, sees_phone_pages),
        ("dark media emulation", dark, sees_dark_page),
        ("the title bar stays on screen", scrolled_far, sees_title_bar),
        ("skip link", tabbed, sees_skip_link),
        ("the count is announced", counted, sees_count_announced),
        ("browse the index by kana", kana_browsed, sees_kana_row),
        ("full-text search of a rare text", *body_searched("灯守日誌")),
        ("full-text search of a frequent text", *body_searched("の")),
        ("body searches as jtntool's", body_searches,
         lambda browser: compare_with_jtntool("body", SAMPLE, state["compared"])),
        ("open an address whose entry moved to another page", moved_entry, sees_moved_entry),
        ("headword searches as jtntool's", same_hits_as_jtntool, sees_same_hits),
        ("search with a folded character (WAVE DASH)",
         *folded_search("あぼ\u301cん", "あぼ\uff5eん 《 あぼーん 》")),
        ("search with a folded character (MINUS SIGN)",
         *folded_search("ＣＤ\u2212Ｒ", "ＣＤ\uff0dＲ 《 しーでぃーあーる 》")),
        ("fold every character", lambda browser, await_, base: None, folding_of_every_character),
        ("type a search", searched, sees_same_search),
        ("reload a search", reloaded, sees_same_search),
        ("Back after opening a hit", went_back, sees_same_search),
        ("open a stable address", opened_entry, sees_marked_entry),
        ("print an opened entry", printed, sees_one_entry_printed),
    ]


def bmp_characters():
    return (chr(c) for c in range(0x10000) if c < 0xD800 or c > 0xDFFF)


# Texts that the web edition's headword search must answer as jtntool search does on the
# sample: one character, a pair, a text longer than the grams the script looks up, a text
# across the two spaces between headword and reading, a reading, one that nothing holds.
SEARCH_TEXTS = ["油", "の", "渡し", "教会", "ルディス峠  か", "  あ", "め  あぶら", "あぶらつぼ",
                "ウルダ・ファーン  うるだ", "無い語句"]
# Texts of the body search on the sample: across the headword and the reading, across the
# reading and the body, across two body lines, within a cross-reference line (left out), a
# picture line (left out), one character, one that nothing holds.
BODY_TEXTS = ["油壺あぶら", "あぶらつぼ　", "灯", "聖灯院", "→油蔵", "pic=", "zu/", "。\u3000",
              "無い語句", "ミレア湖"]
JTNTOOL = None
SAMPLE = None

# The program's folding of bmp_characters(), written by foldingdump.
FOLDING_DUMP = None


def folding_dictionary():
    """Entries whose text holds characters that CP932 stores under another's code."""
    lines = ["折り畳み 辞書"]
    for headword, reading in (("あぼ\uff5eん", "あぼーん"), ("ＣＤ\uff0dＲ", "しーでぃーあーる"),
                              ("波", "なみ")):
        lines += ["Y", headword, reading, "本文", "/"]
    lines += ["*end", ""]
    return "\r\n".join(lines).encode("cp932")


class StaticServer:
    """Python's own static web server on a free port of 127.0.0.1, serving a folder."""

    def __init__(self, folder):
        self.folder = folder

    def __enter__(self):
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
             "--directory", self.folder, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # "Serving HTTP on 127.0.0.1 port N (...)"
        port = line.split(" port ")[1].split()[0]
        return f"http://127.0.0.1:{port}/"

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def all_readings():
    run = subprocess.run([JTNTOOL, "list", "--json", SAMPLE, "8"], capture_output=True,
                         text=True, check=True)
    return [h["reading"] for h in json.loads(run.stdout)["hits"]]


def hiragana(text):
    return "".join(chr(ord(c) - 0x60) if "\u30a1" <= c <= "\u30f6" else c for c in text)


def result_of_page(browser):
    """What the search page shows: "failed", or the titles of its hits."""
    note = browser.find_element(By.ID, "note").text
    if note == "辞書読み込みに失敗しました":
        return "failed"
    return [e.text for e in browser.find_elements(By.CSS_SELECTOR, "#hits li")]


def search_page_result(browser, await_, site, text, mode):
    browser.get("about:blank")
    browser.get(site + "search.html?q=" + urllib.parse.quote(text) + "&mode=" + mode)
    await_(f"the count for {text!r}", lambda b: b.find_element(By.ID, "note").text)
    return result_of_page(browser)


def compare_with_jtntool(command, dictionary, results):
    """Problems where the page's result differs from jtntool's on the same text."""
    problems = []
    for text, shown in results:
        run = subprocess.run([JTNTOOL, command, dictionary, text], capture_output=True,
                             text=True)
        expected = "failed" if "failed:" in run.stderr else run.stdout.splitlines()
        if shown != expected:
            problems.append(f"{command} {text!r}: {shown[:4]} ({len(shown)}), jtntool "
                            f"{expected[:4]} ({len(expected)})")
    return problems


def check_reader_views(browser, await_, base, failures):
    for name, action, check in reader_views():
        where = "from disk" if base.startswith("file:") else "over HTTP"
        action(browser, await_, base)
        for problem in check(browser):
            failures.append(f"{name} ({where}): {problem}")


# How long a wait for the page goes on before it gives up, in seconds.
PATIENCE = 90


def edict_texts(path, count=200, seed=22):
    """Texts drawn from the records of EDICT converted: pieces of 2 to 12 characters of a
    record's headword, reading and body lines, and a few of one character."""
    rng = random.Random(seed)
    with open(path, "rb") as f:
        records = f.read().decode("cp932", errors="replace").split("\r\n/\r\n")
    texts = []
    while len(texts) < count:
        lines = [l for l in rng.choice(records).split("\r\n")[2:]
                 if "→" not in l and "pic=" not in l and l.strip(" \u3000")]
        joined = "".join(lines)
        if len(joined) < 2:
            continue
        size = 1 if len(texts) % 20 == 0 else rng.randint(2, min(12, len(joined)))
        start = rng.randrange(len(joined) - size + 1)
        text = joined[start:start + size]
        if text.strip(" \u3000") and text not in texts:
            texts.append(text)
    return texts


def main_edict(argv):
    """The body search of the web edition of EDICT against jtntool body on 200 texts."""
    global JTNTOOL
    JTNTOOL, edict2jtn, work = argv
    if webdriver is None or not shutil.which("chromium") or not shutil.which("chromedriver"):
        print("skipped: chromium, chromium-driver and python3-selenium are needed")
        return SKIP
    if not os.path.isfile("/usr/share/edict/edict"):
        print("skipped: Debian's edict is not installed (scripts/setup installs it)")
        return SKIP
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    dictionary = os.path.join(work, "edict.jtn")
    subprocess.run([sys.executable, edict2jtn, "/usr/share/edict/edict", dictionary],
                   check=True, stdout=subprocess.DEVNULL)
    site = os.path.abspath(os.path.join(work, "web"))
    # EDICT holds records that a missing "/" swallows, which the export refuses unless told.
    subprocess.run([JTNTOOL, "export", dictionary, "--html", site, "--allow-errors"],
                   check=True, stderr=subprocess.DEVNULL)
    browser = start_browser(work)
    failures = []
    try:
        def await_(what, condition):
            WebDriverWait(browser, PATIENCE).until(condition, message=what)
        # One page for every text, so that the parts it has loaded and inflated serve the
        # next text too, as they do for a reader who searches again.
        browser.get("file://" + urllib.parse.quote(site) + "/search.html?mode=body")
        await_("the search page", lambda b: b.execute_script(
            "return document.readyState === 'complete'"))
        results = []
        for text in edict_texts(dictionary):
            browser.execute_script(
                "document.getElementById('note').textContent = '';"
                "const field = document.querySelector('form.search input[name=q]');"
                "field.value = arguments[0];"
                "field.dispatchEvent(new Event('input'));", text)
            await_(f"the count for {text!r}", lambda b: b.find_element(By.ID, "note").text)
            results.append((text, result_of_page(browser)))
        failures = compare_with_jtntool("body", dictionary, results)
        found = sum(1 for _, r in results if r != "failed" and r)
        print(f"{len(results)} texts, {found} with hits, "
              f"{sum(1 for _, r in results if r == 'failed')} failed as the window fails")
    except TimeoutException as timeout:
        failures.append(timeout.msg)
    finally:
        browser.quit()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def start_browser(work):
    profile = tempfile.mkdtemp(prefix="chromium-", dir=work)
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=420,900", "--user-data-dir=" + profile):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def main():
    if sys.argv[1] == "--edict":
        return main_edict(sys.argv[2:])
    global FOLDING_DUMP, JTNTOOL, SAMPLE
    jtntool, dictionary, work, foldingdump = sys.argv[1:5]
    JTNTOOL, SAMPLE = jtntool, dictionary
    if webdriver is None:
        print("skipped: python3-selenium is not installed (scripts/setup installs it)")
        return None
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("skipped: chromium and chromium-driver are not installed (scripts/setup installs them)")
        return SKIP

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    site = os.path.join(work, "web")
    subprocess.run([jtntool, "export", dictionary, "--html", site], check=True)
    folding = os.path.join(work, "folding")
    os.makedirs(folding)
    with open(os.path.join(folding, "quelvora.jtn"), "wb") as f:
        f.write(folding_dictionary())
    subprocess.run([jtntool, "export", os.path.join(folding, "quelvora.jtn"), "--html",
                    os.path.join(folding, "web")], check=True, stderr=subprocess.DEVNULL)
    FOLDING_DUMP = os.path.join(work, "folding.txt")
    subprocess.run([foldingdump, FOLDING_DUMP], check=True)

    browser = start_browser(work)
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
        await_("the entry of the first hit", lambda b: "#" in b.current_url)
        check_page("entry page")
        anchor = urllib.parse.unquote(browser.current_url.split("#", 1)[1])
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
        await_("the entry of →油蔵",
               lambda b: urllib.parse.unquote(b.current_url.split("#", 1)[-1]) != anchor)
        check_page("cross-reference")
        target = browser.find_element(By.ID, urllib.parse.unquote(browser.current_url.split("#", 1)[1]))
        if not target.find_element(By.TAG_NAME, "h2").text.startswith("油蔵 《"):
            failures.append("the cross-reference did not lead to 油蔵")

        check_reader_views(browser, await_, "file://" + urllib.parse.quote(work) + "/", failures)
        with StaticServer(work) as base:
            check_reader_views(browser, await_, base, failures)
        check_long_lines(browser, jtntool, work, failures)
        check_parts_show_as_lines(browser, jtntool, work, failures)
    except TimeoutException as timeout:
        failures.append(timeout.msg)
    finally:
        browser.quit()

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
