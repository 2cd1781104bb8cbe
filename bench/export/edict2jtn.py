#!/usr/bin/python3
"""Converts Debian's EDICT (/usr/share/edict/edict, EUC-JP) into a dictionary file of
this program's format, for the export benchmark: one record per EDICT line, the headword
and its reading, one gloss a body line, and cross-references to the entries before and
after it, so that every record has links to resolve. Written at benchmark time, never
committed.

usage: edict2jtn.py EDICT OUT.jtn
"""
import re
import sys

CATEGORY = [("n", "Y"), ("v", "K"), ("adj", "G"), ("adv", "H"), ("exp", "P"), ("int", "D")]


def category(glosses):
    tag = re.match(r"\(([a-z-]+)", glosses[0]) if glosses else None
    for prefix, marker in CATEGORY:
        if tag and tag.group(1).startswith(prefix):
            return marker
    return "C"


def main():
    source, target = sys.argv[1:3]
    entries = []
    with open(source, encoding="euc_jp", errors="replace") as f:
        next(f)  # the header line of the file
        for line in f:
            m = re.match(r"^(\S+) (?:\[(\S+)\] )?/(.*)/$", line.rstrip("\n"))
            if not m:
                continue
            headword, reading, rest = m.group(1), m.group(2) or m.group(1), m.group(3)
            glosses = [g for g in rest.split("/") if g and not g.startswith("EntL")]
            entries.append((headword, reading, glosses))
    lines = ["EDICT 辞書（変換）"]
    for i, (headword, reading, glosses) in enumerate(entries):
        lines += [category(glosses), headword, reading]
        # A gloss that reads as a marker letter, "/" or "*end" would end the record.
        lines += ["　" + g for g in glosses]
        if i > 0:
            lines.append("→" + entries[i - 1][0])
        if i + 1 < len(entries):
            lines.append("→" + entries[i + 1][0])
        lines.append("/")
    lines.append("*end")
    with open(target, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932", errors="replace"))
    print(len(entries))


if __name__ == "__main__":
    main()
