#!/usr/bin/python3
"""Builds the bundled sample's data files from their editable sources with `jtntool build`.

sample/source/quelvora.txt and sample/source/quelvorajiten.txt are UTF-8, one line of the
data file per line. The viewer reads code page 932 with CR LF line ends; `jtntool build`
converts each source into sample/quelvora.jtn and sample/quelvorajiten.txt, as an author
converts a dictionary of their own.

    tools/sample/build_sample.py          rewrite the built files
    tools/sample/build_sample.py --check  exit 1 when a built file differs from its source

jtntool is taken from build/bin/jtntool (scripts/build) unless --jtntool names another.
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parents[2]
SAMPLE = TOP / "sample"
FILES = [
    (SAMPLE / "source" / "quelvora.txt", SAMPLE / "quelvora.jtn"),
    (SAMPLE / "source" / "quelvorajiten.txt", SAMPLE / "quelvorajiten.txt"),
]


def build(jtntool: pathlib.Path, source: pathlib.Path, folder: pathlib.Path) -> bytes | None:
    out = folder / source.name
    run = subprocess.run([str(jtntool), "build", str(source), str(out)])
    return out.read_bytes() if run.returncode == 0 else None


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare instead of writing; exit 1 on a difference")
    parser.add_argument("--jtntool", type=pathlib.Path, default=TOP / "build" / "bin" / "jtntool",
                        help="the jtntool to build with")
    args = parser.parse_args()
    if not args.jtntool.is_file():
        print(f"build_sample: {args.jtntool} not found; run scripts/build first",
              file=sys.stderr)
        return 2
    stale = []
    with tempfile.TemporaryDirectory() as folder:
        for source, built in FILES:
            data = build(args.jtntool, source, pathlib.Path(folder))
            if data is None:
                return 2
            if built.exists() and built.read_bytes() == data:
                continue
            if args.check:
                stale.append(built)
            else:
                built.write_bytes(data)
                print(f"wrote {built.relative_to(TOP)}")
    for built in stale:
        print(f"build_sample: {built.relative_to(TOP)} is out of date; "
              "run tools/sample/build_sample.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
