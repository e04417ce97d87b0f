#!/usr/bin/env python3
"""Writes thread_catalogue.json, the built-in thread catalogue the program reads at start.

Run it from any folder; it writes next to itself. The colour codes and their order follow
the makers' cards; the solid colours' names and values are our own approximations of
those cards (see README.md), taken in card order from the palette below.
"""
import json
import os

# Our palette in colour-card order: dark neutrals, browns and tans, reds, oranges,
# yellows, greens, blues, purples, pinks, light neutrals.
PALETTE = [
    ("Black", "1C1B1A"), ("Charcoal", "36393B"), ("Graphite", "4A4C4E"), ("Slate", "5E6469"),
    ("Smoke Gray", "7A7D80"), ("Ash Gray", "9A9C9B"), ("Silver Gray", "B5B7B6"),
    ("Dark Chocolate", "3B2620"), ("Espresso", "4B3024"), ("Walnut", "5E3B2A"),
    ("Chestnut", "71402B"), ("Cognac", "8E4A25"), ("Saddle Brown", "8B5A2B"),
    ("Tobacco", "7A5A35"), ("Olive Brown", "6B5A3A"), ("Caramel", "B0733A"),
    ("Honey", "C48B45"), ("Tan", "C09A6B"), ("Camel", "B8905E"), ("Sand", "CDB791"),
    ("Khaki", "B5A575"), ("Mushroom", "A08E7B"), ("Taupe", "8B7D70"), ("Beige", "D8C8A8"),
    ("Burgundy", "5E1B27"), ("Wine", "722432"), ("Oxblood", "6A1F1E"), ("Brick Red", "9A3A2C"),
    ("Crimson", "A6192E"), ("Red", "C0252B"), ("Scarlet", "D2352D"), ("Tomato", "DA4B36"),
    ("Rust", "A9492A"), ("Terracotta", "B85C3C"), ("Burnt Orange", "C35A1E"),
    ("Orange", "E06D1F"), ("Tangerine", "EE8A2A"), ("Apricot", "F0A868"), ("Peach", "F2BE97"),
    ("Mustard", "C99A2E"), ("Ochre", "C68F2C"), ("Golden Yellow", "E2A92A"),
    ("Sunflower", "F0BE22"), ("Lemon", "F2DA45"), ("Butter", "F1E08E"), ("Cream", "EFE6C8"),
    ("Olive", "6F6B33"), ("Army Green", "55583A"), ("Moss", "6E7A3B"), ("Khaki Green", "8A8A58"),
    ("Sage", "9BA98A"), ("Pistachio", "A9C17C"), ("Lime", "9CC23B"), ("Grass Green", "4E9A3A"),
    ("Green", "2F7D3A"), ("Emerald", "1D7A55"), ("Forest Green", "254A32"),
    ("Bottle Green", "1F3D2E"), ("Pine", "2C5545"), ("Jade", "3E9A7E"), ("Mint", "A3D6BF"),
    ("Teal", "1E6E70"), ("Peacock", "16677A"), ("Turquoise", "2A9FA8"), ("Aqua", "6CC4CC"),
    ("Sky Blue", "7DB4DA"), ("Powder Blue", "A9C6DE"), ("Light Blue", "8CA8C8"),
    ("Cornflower", "5E82C0"), ("Royal Blue", "2A4FA0"), ("Cobalt", "24468C"),
    ("Denim", "3D5A80"), ("Steel Blue", "4B6A88"), ("Petrol", "2A4A58"), ("Indigo", "26335E"),
    ("Navy", "1E2744"), ("Midnight Blue", "1A1F33"), ("Lavender", "A59BC8"),
    ("Lilac", "B69AC2"), ("Violet", "6A4A9A"), ("Purple", "5C2D6E"), ("Plum", "5A2A48"),
    ("Aubergine", "3E2337"), ("Mauve", "9A6F84"), ("Dusty Rose", "C08A8C"),
    ("Old Rose", "A86470"), ("Raspberry", "A8204F"), ("Fuchsia", "C2337A"), ("Magenta", "B0276E"),
    ("Hot Pink", "E0508A"), ("Pink", "E68EAA"), ("Baby Pink", "F1BCC8"), ("Salmon", "E68A74"),
    ("Coral", "E4685A"), ("Ivory", "F0EAD8"), ("Off White", "F3F0E6"), ("White", "FAFAF7"),
    ("Light Gray", "CFCFCB"), ("Pearl Gray", "DAD8D2"), ("Stone", "BDB3A3"),
]
assert len({n for n, _ in PALETTE}) == len(PALETTE)


def code_range(prefix, first, last, width):
    return [f"{prefix}{i:0{width}d}" for i in range(first, last + 1)]


def nums(*parts):
    out = []
    for p in parts:
        if isinstance(p, tuple):
            out += [str(i) for i in range(p[0], p[1] + 1)]
        else:
            out.append(str(p))
    return out


def two(*parts):
    out = []
    for p in parts:
        if isinstance(p, tuple):
            out += [f"{i:02d}" for i in range(p[0], p[1] + 1)]
        else:
            out.append(f"{p:02d}")
    return out


def argb(rgb):
    return "FF" + rgb.upper()


def solid(code, name, rgb):
    return {"code": code, "name": name, "color": argb(rgb), "kind": "solid"}


def sequence(code, name, color, cycle, spans=None, blend=0):
    c = {"code": code, "name": name, "color": color, "kind": "sequence", "cycle": cycle}
    if spans:
        c["spans"] = spans
        c["blendMm"] = blend
    return c


RAINBOW = dict(color="FFDABA1F",
               cycle=["FF9B272B", "FFDABA1F", "FF568636", "FFCC6B30", "FF3499A3", "FFCC6B30",
                      "FF568636", "FFDABA1F"],
               spans=[220, 160, 160, 160, 200, 160, 160, 160], blend=20)

GRADIENTS = [  # code, name, C, D, L
    ("MS066", "Crocodile", "FF75605F", "FF3F2220", "FF9F908F"),
    ("MS067", "Metal", "FFB68066", "FF994E2B", "FFCCA695"),
    ("MS068", "Gradient Black", "FF5B5A5C", "FF1B1A1C", "FF8D8C8D"),
    ("MS069", "Gradient Gray", "FF777675", "FF42403F", "FFA09F9F"),
    ("MS070", "Gradient Purple", "FF705C76", "FF35273C", "FFAEA6AB"),
    ("MS071", "Gradient Blue", "FF576988", "FF273348", "FF8790A2"),
    ("MS072", "Gradient Green", "FF768953", "FF225035", "FF92A47C"),
    ("MS073", "Gradient Yellow", "FFE8BD73", "FFDFA33D", "FFEFD19E"),
    ("MS074", "Gradient Pink", "FFD65D87", "FFC61E58", "FFE28EAB"),
    ("MS075", "Gradient Red", "FFAB535D", "FF8A101E", "FFC4878E"),
]
GRADIENT_SPANS = [130, 110, 120, 205, 115, 110, 130, 130, 205, 130]

SEQUENCES = {  # (series key, code): name, colour, cycle
    ("MEISI_LN", "MS037"): ("Multicolor", "FF4A7E67", "FF1A1500 FFFE4069 FF19BCDB FF2A8C30 FF6AD165 FFFDF38B FF005F7F FFB37130"),
    ("MEISI_XG", "MSB037"): ("Multicolor", "FF72744E", "FF84D0D2 FF613732 FF8ABA3F FFF6ED5E FFBE610F FF478899 FF175662 FF080F06"),
    ("MEISI_XT", "ML0079"): ("Macaron", "FFC5ABA4", "FFC8A3D4 FFCCE4DA FFECBCB3 FFC385B0 FFB6826A FFE4B372 FFC3D199 FF975875"),
    ("MEISI_XT", "ML0080"): ("Lizard", "FF8A8551", "FF5D4335 FF656A68 FFA99968 FFDBC15F FFC2A542 FF967D3B FF7E8E8C FF775E44"),
    ("MEISI_XT", "ML0081"): ("Colorful Fish", "FF967A65", "FF8A8C6F FF5E734D FF242931 FFB9A757 FFCD8185 FFEED19B FF78365B FFA24D7C"),
    ("MEISI_XT", "ML0082"): ("Color Ore", "FF877D84", "FF564A52 FF2B242A FFBCB3B5 FFD0C9C8 FFAE9A9E FF745B60 FF897073 FF858A96"),
    ("MEISI_XT", "ML0083"): ("Leopard Print", "FF985C39", "FF523838 FFA66F59 FFDD9357 FFA76133 FFBF733A FF6E432B FF8A5849 FF412726"),
    ("MEISI_XT", "ML0084"): ("Rosefinch", "FFA02C44", "FF953D57 FFDF2345 FFE64160 FF871B32 FFAB283E FF621623 FFBF3952 FF703143"),
    ("MEISI_WX", "MSW447"): ("Multicolor", "FF968539", "FF398385 FF525045 FFF2DD51 FFC7C213 FFDD8843 FF6CAD30 FF1C2400 FFC15518"),
    ("MEISI_WX", "MSW448"): ("Rainbow", "FFA38F73", "FF798AA6 FF6D7677 FF564C47 FFCBABAA FFB5A750 FF9D895E FFAA958F FFBAC370"),
    ("MEISI_WX", "MSW449"): ("Coleus", "FF8E7348", "FFC7A4A9 FFE7A750 FF070406 FFAF7B3F FF6E4508 FF285441 FFEAE4EC FF656C6C"),
    ("MEISI_WX", "MSW450"): ("Colorful", "FF80565F", "FF1E292D FF516FBF FF2A3F91 FF6A9260 FFD7A081 FF9E6E17 FF96092D FFC0355F"),
    ("MEISI_NM", "36"): ("Multicolor", "FF815F3C", "FFA4572E FFE46849 FF7D1E14 FF24281C FF60747A FF86B136 FF4B4D43 FFDBC351"),
    ("MEISI_NM", "61"): ("Coleus", "FF9F784E", "FFFEEEF1 FFCEC3B6 FFA29F6F FF536C55 FF9C5B19 FF332426 FF7A3947 FFC98538"),
    ("MEISI_NM", "62"): ("Colorful", "FF727D5B", "FFB28AA6 FF52B2B1 FF92714B FF482A03 FFD49932 FFFFBC6C FF464D86 FF1B2348"),
    ("MEISI_NM", "63"): ("Rainbow", "FFBAA679", "FFE6B764 FFCB9DA8 FFDBDD83 FFAAAF75 FF78787D FFA47B56 FFF5C7C9 FF86672A"),
    ("LIUHUA_PE", "47"): ("Rainbow", "FF645C30", "FF367450 FF667033 FF045C18 FF803F1E FFB85E26 FFDC941B FFA98F4A FF403E22"),
    ("LIUHUA_PE", "48"): ("Cardigan", "FF8B8461", "FF7E8556 FFBCB17E FF998C70 FF826D44 FF54614E FFA0735A FFB19061 FF7F7C73"),
}


def special(key, code):
    """The variegated colours and the named fixed ones; None for a palette colour."""
    if (key, code) in (("MEISI_SF", "MS037"), ("LIUHUA_WL", "37")):
        name = "Multicolor" if key == "MEISI_SF" else "rainbow"
        return sequence(code, name, RAINBOW["color"], RAINBOW["cycle"], RAINBOW["spans"],
                        RAINBOW["blend"])
    if key == "MEISI_SF":
        for gcode, name, c, d, l in GRADIENTS:
            if gcode == code:
                cycle = [{"D": d, "L": l, "C": c}[k] for k in "DLCDCLDCLC"]
                return {"code": code, "name": name, "color": c, "kind": "gradient",
                        "cycle": cycle, "spans": GRADIENT_SPANS, "blendMm": 20}
        if code == "MS101":
            return {"code": code, "name": "Natural", "color": "FFE0D4B4", "kind": "solid"}
    if (key, code) in SEQUENCES:
        name, color, cycle = SEQUENCES[(key, code)]
        return sequence(code, name, color, cycle.split())
    if key in ("VINIMO", "VINIMO_PM") and code in ("White", "Black"):
        return solid(code, code, "FAFAF7" if code == "White" else "1C1B1A")
    return None


def colours(key, codes, nameless=False):
    out = [special(key, c) for c in codes]
    free = [i for i, c in enumerate(out) if c is None]
    taken = {c["name"] for c in out if c is not None}
    palette = [p for p in PALETTE if nameless or p[0] not in taken]
    n = len(free)
    for j, i in enumerate(free):
        # Spread the series' colours evenly over the palette, keeping card order.
        name, rgb = palette[(j * len(palette)) // n]
        out[i] = solid(codes[i], "" if nameless else name, rgb)
    return out


def size(name, diameter, twist="inherit", strands=0, prefix=""):
    return {"name": name, "diameter": diameter, "twist": twist, "strands": strands,
            "codePrefix": prefix}


def search_url(*words):
    query = "+".join(w.replace(" ", "+") for w in words if w)
    return "https://duckduckgo.com/?q=" + query


def sites(title, labels):
    # Each site opens a web search for the series and the site's country or name: the
    # program does not pretend to know the shops' own pages.
    return [{"name": n, "nameJa": ja, "url": search_url(title, hint)} for n, ja, hint in labels]


MEISI_SITES = [("Japan", "日本", "Japan"), ("Global", "海外", "buy")]
LIUHUA_SITES = [("Official shop", "六花糸ストア（公式）", "official shop"),
                ("Phoenix (Japan)", "フェニックス", "Phoenix"),
                ("Palette (Japan)", "ぱれっと", "Palette")]


def series(key, brand, brand_ja, name, name_ja, material, material_ja, twist, strands, sizes,
           site_labels, codes, nameless=False):
    title = " ".join(x for x in (brand, name) if x)
    return {"key": key, "brand": brand, "brandJa": brand_ja, "series": name, "seriesJa": name_ja,
            "material": material, "materialJa": material_ja, "twist": twist, "strands": strands,
            "sizes": sizes, "sites": sites(title, site_labels),
            "colors": colours(key, codes, nameless)}


LIUHUA_WL_CODES = two(1, 2, 3, 4, 56, 5, 6, 0, 7, 36, 35, 93, 41, 8, 9, 53, 11, 10, 38, 54,
                      (12, 15), 65, 55, 48, 92, 16, 17, 40, 18, 19, 20, 46, (21, 24), 42, 43, 49,
                      26, 96, 25, 47, 29, 39, 27, 28, 30, 44, 31, 32, 33, 60, 34, 45, 37)
VINIMO_CODES = ["White", "Black"] + nums(2, 4, 6, 7, 9, 11, (13, 19), 21, (23, 26), 28, (31, 39),
                                         41, 42, (45, 49), 52, 53, 55, 57, 61, (100, 106), 108,
                                         109, 113, 114, 121, (123, 126), 128, 129, 132, 134, 136,
                                         137, 140, (143, 157), (170, 181))
VINIMO_PM_CODES = ["White", "Black"] + nums(4, 7, 9, 13, 14, 15, 17, 18, 19, 32, 34, 35, 39, 48,
                                            61, 100, 101, 102, 104, 106, 108, 123, 124, 125, 129,
                                            132, 136, 140, (143, 148), 151, 155, 156, 157)
RITZA_CODES = ("JK1 JK6 JK85 JK2 JK25 JK56 JK247 JK62 JK79 JK77 JK86 JK11 JK80 JK14 JK16 JK13 "
               "JK7 JK21 JK4 JK23 JKS36 JKN65 JKN63 JKN62 JKN64 JK58").split()

M30_60 = [size("M30", 0.35), size("M40", 0.45), size("M50", 0.55), size("M60", 0.65)]

CATALOGUE = [
    series("MEISI_SF", "MeiSi", "", "Super Fine Waxed Linen Thread", "Super Fine (麻糸)",
           "Linen", "リネン", "Z", 3, M30_60, MEISI_SITES,
           code_range("MS", 1, 96, 3) + ["MS101"]),
    series("MEISI_LN", "MeiSi", "", "Waxed Linen Thread", "Waxed Linen (麻糸)", "Linen", "リネン",
           "Z", 3, M30_60, MEISI_SITES, code_range("MS", 1, 65, 3)),
    series("MEISI_XG", "MeiSi", "", "XIANGE Braid Waxed Polyester Thread",
           "XIANGE (ポリエステル編み糸)", "Polyester", "ポリエステル", "braid", 9,
           [size("M40", 0.45), size("M50", 0.55)], MEISI_SITES, code_range("MSB", 1, 48, 3)),
    series("MEISI_XT", "MeiSi", "", "XIANGE Twist Waxed Polyester Thread",
           "XIANGE Twist (ポリエステル撚り糸)", "Polyester", "ポリエステル", "Z", 0,
           [size("M40", 0.45), size("M50", 0.55)], MEISI_SITES, code_range("ML", 1, 84, 4)),
    series("MEISI_WX", "MeiSi", "", "WEIXIN Waxed Polyester Thread", "WEIXIN (ポリエステル撚り糸)",
           "Polyester", "ポリエステル", "Z", 3,
           [size("M30", 0.35), size("M40", 0.45), size("M50", 0.55)], MEISI_SITES,
           code_range("MSW", 401, 469, 3)),
    series("MEISI_NM", "MeiSi", "", "NANMEI Braid Waxed Polyester Thread",
           "NANMEI (ポリエステル平編み糸)", "Polyester", "ポリエステル", "braid", 16,
           [size("M60", 0.65, prefix="MSZ6"), size("M80", 0.80, prefix="MSZ8")], MEISI_SITES,
           two((1, 64))),
    series("LIUHUA_WL", "Liuhua", "六花", "Waxed Linen", "ワックスリネン糸", "Linen", "リネン", "Z", 3,
           [size("", 0.30), size("", 0.40), size("", 0.50), size("", 0.60)], LIUHUA_SITES,
           LIUHUA_WL_CODES),
    series("LIUHUA_PE", "Liuhua", "六花", "Polyester", "ポリエステル糸", "Polyester", "ポリエステル",
           "Z", 3, [size("", 0.40), size("", 0.50)], LIUHUA_SITES, two((1, 48))),
    series("VINIMO", "Vinimo", "ビニモ", "", "", "Polyester", "ポリエステル", "Z", 3,
           [size("#40", 0.10), size("#30", 0.15), size("#20", 0.25), size("#8", 0.35),
            size("#5", 0.45), size("#1", 0.65), size("#0", 0.85), size("#00", 1.10)],
           [("Nagai Yoriito (maker)", "永井撚糸（メーカー）", "Nagai Yoriito"),
            ("Ohto Itoten (shop)", "大戸糸店", "Ohto Itoten")],
           VINIMO_CODES, nameless=True),
    series("VINIMO_PM", "Vinimo", "ビニモ", "Premium", "プレミアム", "Polyester", "ポリエステル", "S", 0,
           [size("", 0.50), size("", 0.70, twist="braid"), size("", 1.00, twist="braid")],
           [("Ohto Itoten (shop)", "大戸糸店", "Ohto Itoten")], VINIMO_PM_CODES, nameless=True),
    series("JK_RITZA25", "Julius Koch", "ユリウス・コッホ", "Ritza 25 Tiger Thread",
           "Ritza 25 タイガー糸", "Polyester", "ポリエステル", "braid", 16,
           [size("", 0.60), size("", 0.80), size("", 1.00), size("", 1.20)],
           [("Julius Koch (maker)", "ユリウス・コッホ（メーカー）", "Julius Koch"),
            ("Palette (Japan)", "ぱれっと", "Palette"), ("Weaver (Global)", "Weaver（海外）", "Weaver")],
           RITZA_CODES),
]

COUNTS = [97, 65, 48, 84, 69, 64, 59, 48, 92, 40, 26]
assert [len(s["colors"]) for s in CATALOGUE] == COUNTS, [len(s["colors"]) for s in CATALOGUE]
for s in CATALOGUE:
    assert len({c["code"] for c in s["colors"]}) == len(s["colors"]), s["key"]
assert sum(c["kind"] != "solid" for s in CATALOGUE for c in s["colors"]) == 30

if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "thread_catalogue.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"format": 1, "series": CATALOGUE}, f, ensure_ascii=False, indent=1)
        f.write("\n")
