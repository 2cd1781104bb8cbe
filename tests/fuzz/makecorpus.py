#!/usr/bin/python3
"""Writes the seed corpus of the fuzz targets: small dictionaries, well formed and broken
in the ways the scans must survive, each with a search text and a category code; for the
exporter, the same dictionaries and the hostile entries of the export's tests, each with
the byte that chooses the form; for the checker, each dictionary with or without a manual.

Run from anywhere: python3 tests/fuzz/makecorpus.py. The inputs it writes are committed;
libFuzzer grows its working copy from them (scripts/fuzz). The corpus folders also hold,
under hexadecimal names, inputs that earlier fuzzing runs found to reach new code, kept
after a minimizing merge (NAME_fuzzer -merge=1 NEW_FOLDER build-fuzz/corpus/NAME)."""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent
CRLF = "\r\n"
TITLE = "改訂ヴェルタ事典 辞書"


def cp932(text):
    return text.encode("cp932")


def lines(*items, end=CRLF):
    """Joins lines with end after each; bytes items are taken as they are."""
    out = b""
    for item in items:
        out += (item if isinstance(item, bytes) else cp932(item)) + cp932(end)
    return out


def record(marker, headword, reading, *body):
    return [marker, headword, reading, *body, "/"]


def flat(*parts):
    out = []
    for part in parts:
        out.extend(part if isinstance(part, list) else [part])
    return out


WELL_FORMED = flat(
    TITLE,
    "前置きの行",
    record("Y", "光の門", "ひかりのもん", "門は東に開く。", "→星環", "", "pic=img/a.png"),
    record("G", "星環", "せいかん", "前→後 pic=x.png", "本文 pic=b.jpg", "Y", "/ ", "／"),
    record("P", "Abc", "えーびーしー", "→光の門", "PIC=大文字"),
    record("D", "", ""),
    "*end",
)

DICTIONARIES = {
    "well-formed": lines(*WELL_FORMED),
    "no-final-break": lines(*WELL_FORMED)[:-2],
    "no-file-end": lines(*flat(TITLE, record("Y", "甲", "こう", "本文"))),
    "file-end-in-body": lines(
        *flat(TITLE, record("Y", "甲", "こう", "*end"), record("G", "乙", "おつ"), "*end")),
    "missing-record-end": lines(
        *flat(TITLE, ["Y", "甲", "こう", "本文"], record("Y", "乙", "おつ"), "*end")),
    "ends-inside-record": lines(TITLE, "Y", "甲", "こう", "本文"),
    "stray-record-end": lines(*flat(TITLE, record("Y", "甲", "こう"), "/")),
    "capacities": lines(*flat(
        TITLE,
        record("Y", "満", "まん", *[f"→語{i}" for i in range(21)], *[f"pic=p{i}" for i in range(11)]),
        record("K", "超", "ちょう", *[f"→語{i}" for i in range(22)]),
        record("C", "絵", "え", *[f"pic=p{i}" for i in range(12)]),
        "*end")),
    "empty": b"",
    "title-only": lines(TITLE, "*end"),
    "lf-only": lines(*WELL_FORMED, end="\n"),
    "cr-only": lines(*WELL_FORMED, end="\r"),
    "lead-byte-at-line-end": lines(TITLE, "Y", cp932("見出") + b"\x8c", "よみ", b"\x82", "/", "*end"),
    "ends-inside-character": lines(*flat(TITLE, record("Y", "甲", "こう"))) + b"\x82",
    "nul-bytes": lines(TITLE, "Y", b"\x00\x00", b"x\x00y", b"\x00", "/", b"Y\x00", "*end"),
    "nul-line": lines(*flat(TITLE, record("Y", "甲", "こう")), b"\x00", "a", "b", "/", "*end"),
    "invalid-pairs": lines(TITLE, "Y", b"\x81\x7f\xfd\xa0\x80\xef\x40", b"\xa1\xdf", "/", "*end"),
    # Characters with more than one code: ∵ (81E6, NEC 879A, IBM FA5B), Ⅰ (NEC 8754, IBM
    # FA4A), ¬ (81CA, IBM FA54, NEC-selected EEF9), 纊 (NEC-selected ED40, IBM FA5C).
    # A slash followed by LF is text, not a record end, in a record that is skipped too.
    "slash-then-lf": lines(*flat(
        TITLE, record("Y", "甲", "こう", b"/\n", b"\n/", "/\nY"), record("G", "乙", "おつ"), "*end")),
    # For the leap over records that cannot be taken: the text in a skipped record's body,
    # a "/" as headword and reading, a stray "/", "*end" and 22 cross-references in records
    # that hold no needle, and no "*end" after a last "/" that closes no record.
    "leap": lines(*flat(
        TITLE,
        record("Y", "甲", "こう", "本文"),
        record("G", "乙", "おつ", "ゼフィロンの話"),
        ["Y", "/", "/", "ゼフィ"], "/",
        record("P", "ゼフィロン", "ぜ", "→ゼフィ", *[f"pic=p{i}" for i in range(3)]),
        record("K", "丙", "へい", "*end"),
        record("C", "丁", "てい", *[f"→語{i}" for i in range(22)]),
        record("D", "ゼフィ", "ぜふぃ"),
        "/")),
    "several-encodings": lines(*flat(
        TITLE,
        record("Y", b"\x87\x9a", b"\xfa\x4a", b"\xee\xf9\xed\x40"),
        record("G", b"\xfa\x5b", b"\x87\x54", b"\xfa\x54\xfa\x5c"),
        "*end")),
}

# (name, dictionary, search text, category code)
SCANS = [
    ("well-formed-1", "well-formed", "光の", 1),
    ("well-formed-2", "well-formed", "門  ひ", 2),
    ("well-formed-3", "well-formed", "東に", 8),
    ("well-formed-4", "well-formed", " ", 4),
    ("well-formed-5", "well-formed", "大文字", 7),
    ("well-formed-6", "well-formed", "もん門は", 0),
    ("no-final-break", "no-final-break", "星", 8),
    ("no-file-end", "no-file-end", "甲", 8),
    ("file-end-in-body-1", "file-end-in-body", "甲", 1),
    ("file-end-in-body-2", "file-end-in-body", "乙", 2),
    ("missing-record-end", "missing-record-end", "おつ", 1),
    ("ends-inside-record", "ends-inside-record", "甲", 1),
    ("stray-record-end", "stray-record-end", "甲", 8),
    ("capacities-1", "capacities", "満", 8),
    ("capacities-2", "capacities", "超", 6),
    ("capacities-3", "capacities", "絵", 5),
    ("empty", "empty", "x", 8),
    ("title-only", "title-only", "x", 3),
    ("lf-only", "lf-only", "光", 8),
    ("cr-only", "cr-only", "光", 1),
    ("lead-byte-at-line-end", "lead-byte-at-line-end", "見出", 1),
    ("ends-inside-character", "ends-inside-character", "甲", 1),
    ("nul-bytes", "nul-bytes", "\0", 9),
    ("nul-line", "nul-line", "a", 0),
    ("invalid-pairs", "invalid-pairs", b"\x81\x7f", 8),
    ("slash-then-lf-1", "slash-then-lf", "乙", 7),
    ("slash-then-lf-2", "slash-then-lf", "甲", 1),
    ("leap-1", "leap", "ゼフィ", 8),
    ("leap-2", "leap", "ゼフィ ", 1),
    ("leap-3", "leap", "語1", 8),
    ("several-encodings-1", "several-encodings", b"\x81\xe6", 8),
    ("several-encodings-2", "several-encodings", b"\xfa\x4a\xfa\x54", 1),
    ("several-encodings-3", "several-encodings", b"\x81\xca\xed\x40", 2),
]


# Entries that the export must write as text and links that must lead somewhere: markup,
# control characters, pictures inside, above and outside the folder, cross-references to
# one entry, to several and to none. The fuzzer's folder holds zu/a.png, zu/b.gif and
# ../outside.png.
EXPORT_DICTIONARIES = {
    "markup": lines(*flat(
        TITLE,
        record("Y", '<b>&"x"</b>', "よみ'", '<script>alert(1)</script> & "q" <img src=x>',
               '→<b>&"x"</b>', "→]]>", "→&amp;"),
        "*end")),
    "control-characters": lines(*flat(
        TITLE, record("Y", b"A\x01\x1f\x1b[2J", b"B\x7f", b"tab\there", b"\x0c\x0b",
                      b"\x81\xa8REF\x1b[2J", b"pic=\x1b]0;X\x07"), "*end")),
    "pictures": lines(*flat(
        TITLE,
        record("Y", "図", "ず", "pic=zu/a.png", "pic=zu/b.gif", "pic=zu/../zu/a.png",
               "pic=../outside.png", "pic=zu/../../outside.png", "pic=/etc/hostname",
               "pic=zu", "pic=", "pic=nothing.png"),
        "*end")),
    "cross-references": lines(*flat(
        TITLE,
        record("Y", "光の門", "ひかりのもん", "→光", "→光の門", "→ない", "→", "→ "),
        record("G", "光の輪", "ひかりのわ", "→の", "→光の門"),
        record("P", "影", "かげ", "→門"),
        "*end")),
}


def scans_input(dictionary, text, code, straddle=None):
    text_bytes = text if isinstance(text, bytes) else cp932(text)
    assert len(text_bytes) <= 32
    head = bytes([code | (0xF0 if straddle is not None else 0), len(text_bytes)])
    if straddle is not None:
        head += bytes([straddle])
    return head + text_bytes + dictionary


def write(folder, name, data):
    path = HERE / "corpus" / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    for name, dictionary, text, code in SCANS:
        write("scans", name, scans_input(DICTIONARIES[dictionary], text, code))
    # Dictionaries that straddle the end of the reader's first read at chosen places.
    for before in (0, 1, 2, 3, 5, 17):
        write("scans", f"straddle-{before}",
              scans_input(DICTIONARIES["well-formed"], "後", 8, straddle=before))
    for before in (3, 9):
        write("scans", f"straddle-missing-record-end-{before}",
              scans_input(DICTIONARIES["missing-record-end"], "乙", 1, straddle=before))

    for before in (0, 1, 2, 4, 7, 11, 40):
        write("scans", f"straddle-leap-{before}",
              scans_input(DICTIONARIES["leap"], "ゼフィ", 8, straddle=before))

    for name, data in DICTIONARIES.items():
        write("lines", name, data)
    # The web edition, the EPUB, and each with pictures outside the folder let in and a
    # cover.
    for name, data in {**DICTIONARIES, **EXPORT_DICTIONARIES}.items():
        for flags in (0, 1, 6, 7):
            write("export", f"{name}-{flags}", bytes([flags]) + data)
    # The checker: each dictionary without a manual, and with manuals of each kind.
    for name, data in DICTIONARIES.items():
        write("check", name, b"\x00" + data)
    manuals = {
        "clean": lines("マニュアル", "", "一行目"),
        "lf-only": lines("一行目", "二行目", end="\n"),
        "utf8": "一行目\r\n".encode("utf-8"),
        "not-cp932": b"ok\r\nbad\x82\x20\r\n",
        "wide": lines("あ" * 60),
    }
    for name, manual in manuals.items():
        share = (len(manual) + 7) // 8
        manual = manual + b" " * (share * 8 - len(manual))
        write("check", f"manual-{name}",
              bytes([share]) + DICTIONARIES["well-formed"] + manual)
    # 0xFF, then how far before the end of the first read the rest starts.
    for before, rest in ((1, b"\r\nab"), (1, b"\rab"), (2, b"a\r\n"), (0, b"\r\n\r\n"),
                         (3, b"/\r\n/\n"), (1, b"\x82\r\xa8")):
        write("lines", f"boundary-{before}-{rest.hex()}", b"\xff" + bytes([before]) + rest)


if __name__ == "__main__":
    main()
