#!/usr/bin/python3
"""Rewrites a gendict dictionary in another script, for the benchmark's other text
distributions: every character of its headwords, readings and body lines becomes one
character of the style, the same character always the same one, so that the records keep
their shape, their lengths in characters and their cross-references.

  kana   hiragana only (two bytes each, as kanji are, but from a set of 73 characters, so
         every character is frequent)
  ascii  lowercase letters only (one byte each)

The marker lines, "/", "*end", the title line, the picture lines and the "→" of the
cross-reference lines stay as they are, and so do the planted texts (given on the command
line), which the style never makes: gendict's counts of them hold for the new file.
FREQUENT_PAIR names two frequent characters of the style that never stand side by side: the
second is never written right after the first.

usage: restyle.py IN.jtn OUT.jtn kana|ascii PLANTED...
"""
import re
import sys

STYLES = {
    # The hiragana of U+3041 to U+3093 but for the small ones: 73 characters.
    "kana": [chr(c) for c in range(0x3041, 0x3094) if chr(c) not in "ぁぃぅぇぉっゃゅょゎ"],
    "ascii": [chr(c) for c in range(ord("a"), ord("z") + 1)],
}
FREQUENT_PAIR = {"kana": ("ほ", "は"), "ascii": ("q", "z")}
INSTEAD = {"kana": "う", "ascii": "x"}  # written where the pair's second would follow its first


def table(style):
    letters = STYLES[style]
    # The same scattering of characters for every run: a multiplicative hash of the code point.
    return {c: letters[(c * 2654435761 >> 7) % len(letters)] for c in range(0x80, 0x10000)}


def restyle_text(text, mapping, first, second, instead):
    out = text.translate(mapping)
    if first + second in out:
        out = out.replace(first + second, first + instead)
    return out


def main():
    source, target, style = sys.argv[1:4]
    planted = [p for p in sys.argv[4:] if p]
    if style not in STYLES:
        sys.exit("restyle.py: style must be kana or ascii")
    mapping = table(style)
    first, second = FREQUENT_PAIR[style]
    instead = INSTEAD[style]
    keep = re.compile("(" + "|".join(re.escape(p) for p in planted) + ")") if planted else None

    def restyle(text):
        if keep is None:
            return restyle_text(text, mapping, first, second, instead)
        parts = keep.split(text)
        return "".join(p if i % 2 else restyle_text(p, mapping, first, second, instead)
                       for i, p in enumerate(parts))

    with open(source, "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    out = []
    for i, line in enumerate(lines):
        if i == 0 or line in ("/", "*end", "") or (len(line) == 1 and line in "YGHPCKD") \
                or line.startswith("pic="):
            out.append(line)
        elif line.startswith("→"):
            out.append("→" + restyle(line[1:]))
        else:
            out.append(restyle(line))
    with open(target, "wb") as f:
        f.write("\r\n".join(out).encode("cp932"))


if __name__ == "__main__":
    main()
