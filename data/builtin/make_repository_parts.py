#!/usr/bin/env python3
"""Writes the built-in parts of the parts repository into a staging folder.

    make_repository_parts.py STAGING

STAGING/repository/ receives one "{GUID}.qndr" file per part, "repository_index.txt" and
"repository_tree.json", in the bytes the program itself writes: part files with a UTF-8
byte-order mark, every file one ASCII JSON line ("\\/" and upper-case \\uXXXX escapes)
ended by CR LF; the index one GUID per line with CR LF and no byte-order mark.

The parts are the reference outlines a leathercrafter sizes wallets, card holders and
cases around: bank notes and coins at their issued sizes, paper formats, a passport, cards,
stud heads and a filter paper, in millimetres, top-left corner at the origin, y downwards.
GUIDs are derived from the part names (uuid5), so running the script again gives the same
files. It prints the archive's entries in order, for pack_archive.py:

    ENTRIES=$(python3 make_repository_parts.py /tmp/stage)
    python3 pack_archive.py --out repository_archive.b64 --base /tmp/stage \
        --date 2026-12-01T09:00:00 $ENTRIES
"""
import math
import os
import struct
import sys
import uuid

NAMESPACE = uuid.UUID("6F1C2A4E-5B7D-4E0A-9C3B-2D8E7F6A5B41")
PROGRAM_VERSION = "3.7.9"
COLOR = "#FFFFFFFF"
KAPPA = 0.5522847498307936  # cubic control distance of a quarter circle, per unit radius


def guid(name):
    return "{" + str(uuid.uuid5(NAMESPACE, name)).upper() + "}"


# ---------------------------------------------------------------------------------
# Number and JSON text as the program writes them


def f32(value):
    """The value rounded to single precision and widened back, as the program stores it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def general15(value):
    text = "%.15g" % f32(value)
    if "e" in text:
        raise ValueError("number outside the plain range: %r" % value)
    return "0" if text == "-0" else text


def float_text(value):
    """A float as the program's JSON strings and numbers hold it ("12.5", "76.0")."""
    text = general15(value)
    return text if "." in text else text + ".0"


class Raw(str):
    """JSON text written as it stands (a number token)."""


def escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "/":
            out.append("\\/")
        elif ch == "\b":
            out.append("\\b")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\f":
            out.append("\\f")
        elif ch == "\r":
            out.append("\\r")
        elif code < 0x20 or code > 0x7E:
            if code > 0xFFFF:
                code -= 0x10000
                out.append("\\u%04X\\u%04X" % (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)))
            else:
                out.append("\\u%04X" % code)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def json_text(value):
    if isinstance(value, Raw):
        return str(value)
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return escape(value)
    if isinstance(value, list):
        return "[" + ",".join(json_text(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ",".join(escape(k) + ":" + json_text(v) for k, v in value.items()) + "}"
    raise TypeError(type(value))


def point(p):
    return [Raw(float_text(p[0])), Raw(float_text(p[1]))]


# ---------------------------------------------------------------------------------
# Outlines


class Outline:
    """Path text in the program's form: "M x,y L x,y C x,y x,y x,y Z "."""

    def __init__(self):
        self.parts = []
        self.points = []

    def _p(self, x, y):
        self.points.append((x, y))
        return "%s,%s " % (general15(x), general15(y))

    def move(self, x, y):
        self.parts.append("M" + self._p(x, y))
        self.start = (x, y)
        self.current = (x, y)

    def line(self, x, y):
        self.parts.append("L" + self._p(x, y))
        self.current = (x, y)

    def curve(self, c1, c2, end):
        self.parts.append("C" + self._p(*c1) + self._p(*c2) + self._p(*end))
        self.current = end

    def close(self):
        # The closing side is drawn as a line of its own, so the outline stays closed when
        # the close command is taken away.
        if self.current != self.start:
            self.line(*self.start)
        self.parts.append("Z ")

    def text(self):
        return "".join(self.parts)

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)


def add_rect(o, x, y, w, h, r=0.0):
    """A rectangle, clockwise on screen from its top-left, with corners of radius r."""
    if r <= 0:
        o.move(x, y)
        o.line(x + w, y)
        o.line(x + w, y + h)
        o.line(x, y + h)
        o.close()
        return
    k = r * KAPPA
    o.move(x + r, y)
    o.line(x + w - r, y)
    o.curve((x + w - r + k, y), (x + w, y + r - k), (x + w, y + r))
    o.line(x + w, y + h - r)
    o.curve((x + w, y + h - r + k), (x + w - r + k, y + h), (x + w - r, y + h))
    o.line(x + r, y + h)
    o.curve((x + r - k, y + h), (x, y + h - r + k), (x, y + h - r))
    o.line(x, y + r)
    o.curve((x, y + r - k), (x + r - k, y), (x + r, y))
    o.close()


def add_ellipse(o, cx, cy, w, h):
    """An ellipse of width w and height h as four cubic pieces, from its right end."""
    a, b = w / 2.0, h / 2.0
    ka, kb = a * KAPPA, b * KAPPA
    o.move(cx + a, cy)
    o.curve((cx + a, cy + kb), (cx + ka, cy + b), (cx, cy + b))
    o.curve((cx - ka, cy + b), (cx - a, cy + kb), (cx - a, cy))
    o.curve((cx - a, cy - kb), (cx - ka, cy - b), (cx, cy - b))
    o.curve((cx + ka, cy - b), (cx + a, cy - kb), (cx + a, cy))
    o.close()


def add_hole(o, cx, cy, along):
    """One hole of a French pricking iron (blade 2.0 long, 0.25 wide, turned 45 degrees
    from the stitching direction `along`, a unit vector) as a thin four-sided slit."""
    angle = math.atan2(along[1], along[0]) + math.radians(45.0)
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    half_len, half_wid = 1.0, 0.125
    pts = [
        (cx + ux * half_len, cy + uy * half_len),
        (cx + vx * half_wid, cy + vy * half_wid),
        (cx - ux * half_len, cy - uy * half_len),
        (cx - vx * half_wid, cy - vy * half_wid),
    ]
    pts = [(round(x, 4), round(y, 4)) for x, y in pts]
    o.move(*pts[0])
    for p in pts[1:]:
        o.line(*p)
    o.close()


def add_stitch_line(o, p0, p1, pitch):
    """Holes from p0 to p1 inclusive, evenly spaced at the pitch nearest `pitch`."""
    length = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
    n = max(1, round(length / pitch))
    along = ((p1[0] - p0[0]) / length, (p1[1] - p0[1]) / length)
    for i in range(n + 1):
        t = i / n
        add_hole(o, p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t, along)
    return n


# ---------------------------------------------------------------------------------
# Parts


def rect_part(w, h, r=0.0):
    o = Outline()
    add_rect(o, 0.0, 0.0, w, h, r)
    return o


def coin_part(d, hole=0.0):
    o = Outline()
    add_ellipse(o, d / 2.0, d / 2.0, d, d)
    if hole > 0:
        add_ellipse(o, d / 2.0, d / 2.0, hole, hole)
    return o


def oval_part(w, h):
    o = Outline()
    add_ellipse(o, w / 2.0, h / 2.0, w, h)
    return o


def card_pocket_part():
    """The front of a card pocket that holds one credit card (85.60 x 53.98): 95 x 64 with
    the card's 3.18 corner radius at the bottom, stitched 3 mm inside the sides and bottom
    with a French 4 mm iron; the top edge stays open."""
    w, h, r, margin = 95.0, 64.0, 3.18, 3.0
    o = Outline()
    k = r * KAPPA
    o.move(0.0, 0.0)
    o.line(w, 0.0)
    o.line(w, h - r)
    o.curve((w, h - r + k), (w - r + k, h), (w - r, h))
    o.line(r, h)
    o.curve((r - k, h), (0.0, h - r + k), (0.0, h - r))
    o.close()
    top, bottom = 6.0, h - margin
    left, right = margin, w - margin
    # Left side downwards, bottom left to right, right side upwards: corner holes once.
    add_stitch_line(o, (left, top), (left, bottom), 4.0)
    n = round((right - left) / 4.0)
    step = (right - left) / n
    for i in range(1, n):
        add_hole(o, left + step * i, bottom, (1.0, 0.0))
    add_stitch_line(o, (right, bottom), (right, top), 4.0)
    return o


def filter_paper_part():
    return coin_part(110.0)


# Folders: (key, stored name, fixed ID or None, parent key). The six fixed IDs are the
# folders whose shown names come from the phrase table; their stored names are Japanese.
FOLDERS = [
    ("bills", "\u786c\u8ca8\u30fb\u7d19\u5e63", "{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", None),
    ("yen", "\u65e5\u672c\u5186", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}", "bills"),
    ("usd", "US Dollar", None, "bills"),
    ("euro", "Euro", None, "bills"),
    ("documents", "\u66f8\u985e", "{2AB4D730-B592-4640-8F68-952CFBE6BED0}", None),
    ("studs", "\u30b9\u30bf\u30c3\u30ba", "{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}", None),
    ("round", "\u4e38\u30fb\u6955\u5186", "{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", "studs"),
    ("square", "\u56db\u89d2", "{9FAD8492-B9CE-470B-8224-3FE4B521450C}", "studs"),
    ("filter", "Filter Paper", None, None),
]

# Parts: (folder key, name, outline, iron reference or None).
F4 = {"bt": "F", "p": "4.0"}
PARTS = [
    # Japanese bank notes (2024 series) and coins.
    ("yen", "10000 Yen note 160 x 76", rect_part(160.0, 76.0), None),
    ("yen", "5000 Yen note 156 x 76", rect_part(156.0, 76.0), None),
    ("yen", "2000 Yen note 154 x 76", rect_part(154.0, 76.0), None),
    ("yen", "1000 Yen note 150 x 76", rect_part(150.0, 76.0), None),
    ("yen", "500 Yen coin 26.5", coin_part(26.5), None),
    ("yen", "100 Yen coin 22.6", coin_part(22.6), None),
    ("yen", "50 Yen coin 21 (hole 4)", coin_part(21.0, 4.0), None),
    ("yen", "10 Yen coin 23.5", coin_part(23.5), None),
    ("yen", "5 Yen coin 22 (hole 5)", coin_part(22.0, 5.0), None),
    ("yen", "1 Yen coin 20", coin_part(20.0), None),
    # US dollar bill: 6.14 x 2.61 inch.
    ("usd", "US Dollar bill 156 x 66.3", rect_part(156.0, 66.3), None),
    # Euro notes (Europa series).
    ("euro", "5 Euro note 120 x 62", rect_part(120.0, 62.0), None),
    ("euro", "10 Euro note 127 x 67", rect_part(127.0, 67.0), None),
    ("euro", "20 Euro note 133 x 72", rect_part(133.0, 72.0), None),
    ("euro", "50 Euro note 140 x 77", rect_part(140.0, 77.0), None),
    ("euro", "100 Euro note 147 x 77", rect_part(147.0, 77.0), None),
    ("euro", "200 Euro note 153 x 77", rect_part(153.0, 77.0), None),
    # Paper and documents.
    ("documents", "A4 portrait 210 x 297", rect_part(210.0, 297.0), None),
    ("documents", "A4 landscape 297 x 210", rect_part(297.0, 210.0), None),
    ("documents", "US Letter portrait 215.9 x 279.4", rect_part(215.9, 279.4), None),
    ("documents", "US Letter landscape 279.4 x 215.9", rect_part(279.4, 215.9), None),
    ("documents", "Passport 125 x 88", rect_part(125.0, 88.0, 3.5), None),
    ("documents", "Business card 91 x 55", rect_part(91.0, 55.0), None),
    ("documents", "Credit card 85.6 x 53.98", rect_part(85.6, 53.98, 3.18), None),
    ("documents", "Credit card pocket, filled 95 x 64", card_pocket_part(), F4),
    # Stud heads.
    ("round", "Round stud 8", coin_part(8.0), None),
    ("round", "Round stud 10", coin_part(10.0), None),
    ("round", "Round stud 12", coin_part(12.0), None),
    ("round", "Round stud 15", coin_part(15.0), None),
    ("round", "Oval stud 10 x 7", oval_part(10.0, 7.0), None),
    ("round", "Oval stud 14 x 10", oval_part(14.0, 10.0), None),
    ("square", "Square stud 6", rect_part(6.0, 6.0), None),
    ("square", "Square stud 8", rect_part(8.0, 8.0), None),
    ("square", "Square stud 10", rect_part(10.0, 10.0), None),
    ("square", "Square stud 12", rect_part(12.0, 12.0), None),
    # Round filter paper.
    ("filter", "Filter paper 110", filter_paper_part(), None),
]


def shape_object(index, name, outline, iron):
    left, top, right, bottom = outline.bounds()
    start = outline.points[0]
    end = outline.points[-1]
    shape = {
        "id": str(index),
        "type": "OTHER",
        "sp": point(start),
        "ep": point(end),
        "ct": point(((left + right) / 2.0, (top + bottom) / 2.0)),
        "w": float_text(right - left),
        "h": float_text(bottom - top),
        "color": COLOR,
        "dash": "Solid",
        "path": outline.text(),
        "rt": "0.0",
        "st": "",
        "inv": "0",
        "bz1": point((0.0, 0.0)),
        "bz2": point((0.0, 0.0)),
        "thk": "1.0",
        "la": "0.0",
        "lb": "0.0",
        "iv": "0",
        "ih": "0",
        "sta": "0.0",
        "swa": "0.0",
    }
    if iron is not None:
        shape["pr"] = dict(iron)
    shape["guid"] = guid(name)
    shape["nm"] = name
    return shape


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = os.path.join(sys.argv[1], "repository")
    os.makedirs(folder, exist_ok=True)
    names = set()
    guids = []
    filed = {key: [] for key, _, _, _ in FOLDERS}
    for index, (key, name, outline, iron) in enumerate(PARTS, start=1):
        if name in names:
            raise ValueError("two parts named " + name)
        names.add(name)
        shape = shape_object(index, name, outline, iron)
        text = json_text({"meta": {"file_type": "Quillon_Repository", "version": PROGRAM_VERSION},
                          "repository": shape})
        write(os.path.join(folder, shape["guid"] + ".qndr"), b"\xef\xbb\xbf" + text.encode("ascii") + b"\r\n")
        guids.append(shape["guid"])
        filed[key].append(shape["guid"])

    write(os.path.join(folder, "repository_index.txt"), "".join(g + "\r\n" for g in guids).encode("ascii"))

    def folder_object(key, stored, fixed):
        return {
            "name": stored,
            "id": fixed or guid("folder " + key),
            "exp": False,
            "shapes": filed[key],
            "subTreeItems": [folder_object(k, s, f) for k, s, f, parent in FOLDERS if parent == key],
        }

    root = {
        "name": "",
        "id": guid("folder root"),
        "exp": False,
        "shapes": [],
        "subTreeItems": [folder_object(k, s, f) for k, s, f, parent in FOLDERS if parent is None],
    }
    write(os.path.join(folder, "repository_tree.json"), json_text(root).encode("ascii") + b"\r\n")
    # The archive's entries: the folder, the index, the tree, then the parts in index order.
    print(" ".join(["repository/", "repository/repository_index.txt", "repository/repository_tree.json"] +
                   ["repository/" + g + ".qndr" for g in guids]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
