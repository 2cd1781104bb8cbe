#!/usr/bin/python3
"""Builds the bundled sample's data files from their editable sources.

sample/source/quelvora.txt and sample/source/quelvorajiten.txt are UTF-8 with LF line
ends, one line of the data file per line. The viewer reads code page 932 with CR LF line
ends, so each source line is encoded to code page 932 and ended with CR LF, giving
sample/quelvora.jtn and sample/quelvorajiten.txt.

    tools/sample/build_sample.py          rewrite the built files
    tools/sample/build_sample.py --check  exit 1 when a built file differs from its source
"""

import argparse
import pathlib
import sys

TOP = pathlib.Path(__file__).resolve().parents[2]
SAMPLE = TOP / "sample"
FILES = [
    (SAMPLE / "source" / "quelvora.txt", SAMPLE / "quelvora.jtn"),
    (SAMPLE / "source" / "quelvorajiten.txt", SAMPLE / "quelvorajiten.txt"),
]


class SourceError(Exception):
    pass


def encode(source: pathlib.Path) -> bytes:
    raw = source.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        raise SourceError(f"{source}: starts with a byte order mark")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        raise SourceError(f"{source}: not UTF-8 ({error})") from None
    if "\r" in text:
        # A CR would end a line in the built file where the source has none.
        raise SourceError(f"{source}: holds a CR; write LF line ends only")
    if not text.endswith("\n"):
        raise SourceError(f"{source}: the last line has no line end")
    out = bytearray()
    for number, line in enumerate(text[:-1].split("\n"), start=1):
        try:
            out += line.encode("cp932")
        except UnicodeEncodeError as error:
            bad = line[error.start]
            raise SourceError(
                f"{source}:{number}: U+{ord(bad):04X} {bad!r} has no code page 932 byte"
            ) from None
        out += b"\r\n"
    return bytes(out)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare instead of writing; exit 1 on a difference")
    args = parser.parse_args()
    stale = []
    try:
        for source, built in FILES:
            data = encode(source)
            if args.check:
                if not built.exists() or built.read_bytes() != data:
                    stale.append(built)
            elif not built.exists() or built.read_bytes() != data:
                built.write_bytes(data)
                print(f"wrote {built.relative_to(TOP)}")
    except SourceError as error:
        print(f"build_sample: {error}", file=sys.stderr)
        return 2
    for built in stale:
        print(f"build_sample: {built.relative_to(TOP)} is out of date; "
              "run tools/sample/build_sample.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
