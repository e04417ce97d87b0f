#!/usr/bin/env python3
"""Packs files into a zip archive and writes it as one line of standard base64.

    pack_archive.py --out ARCHIVE.b64 --base DIR --date 2026-12-01T09:00:00 ENTRY...

Each ENTRY is a path relative to DIR, written in the order given. An entry ending in "/"
is a folder entry (stored); every other entry is a file, deflated. Every entry carries the
same DOS time (--date), so packing unchanged files again gives the same bytes, and the
program's extraction, which compares entry times with the files already on disk, leaves
extracted files alone until an entry's date moves on.
"""
import argparse
import base64
import datetime
import io
import os
import sys
import zipfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--base", required=True)
    parser.add_argument("--date", required=True, help="entry time, ISO form, local time")
    parser.add_argument("entries", nargs="+")
    args = parser.parse_args()

    when = datetime.datetime.fromisoformat(args.date)
    stamp = (when.year, when.month, when.day, when.hour, when.minute, when.second - when.second % 2)
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for entry in args.entries:
            info = zipfile.ZipInfo(entry, date_time=stamp)
            if entry.endswith("/"):
                info.compress_type = zipfile.ZIP_STORED
                info.external_attr = 0o40755 << 16 | 0x10
                archive.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o100644 << 16
                with open(os.path.join(args.base, entry), "rb") as source:
                    archive.writestr(info, source.read())
    with open(args.out, "w", encoding="ascii", newline="") as out:
        out.write(base64.b64encode(buffer.getvalue()).decode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
