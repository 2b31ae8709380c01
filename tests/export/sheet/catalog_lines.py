#!/usr/bin/python3
"""Lines of text nobody here typed, and what the sheet and SVG files make of them.

  catalog_lines.py write DIR
      For each language below whose message catalog is installed, DIR/LANG.txt
      (a few lines of the catalog's translations, UTF-8) and DIR/LANG.html
      (each line a paragraph, right to left for a right-to-left script; no
      title, which a converter would make a line of its own).
      Prints "LANG lang" for each language written, "SKIP lang why" for the
      others.
  catalog_lines.py check KIND SOURCE FILE...
      KIND is xls, wk1, wb1 or svg; SOURCE the lines that went in (UTF-8,
      one a line); the FILEs what one conversion wrote (an SVG file a page).
      Prints each line of SOURCE as the format carries it ("EXPECT hex", its
      UTF-8 in hex, "?" for each character the format lacks), "REPLACED n"
      (how many it lacks), then "CELL hex" for each text cell or SVG text
      element, as xlrd (xls), gnumeric (wk1, wb1) or the XML parser (svg)
      reads it. Texts are in Unicode's composed form.

Structural faults exit non-zero with a message.
"""
import gettext
import html
import os
import sys
import unicodedata

# The language, the catalog its lines come from (installed by the packages
# scripts/install-deps names), and whether its script runs right to left.
CATALOGS = [
    ("tr", "gnumeric-1.12.55", False),   # gnumeric-common
    ("az", "gtk30", False),              # libgtk-3-common
    ("kk", "gtk30", False),
    ("mt", "iso_3166-1", False),         # iso-codes
    ("yo", "iso_3166-1", False),
    ("sd", "iso_3166-1", True),
    ("ckb", "gtk30", True),
]


def fail(msg):
    print("BAD " + msg)
    sys.exit(2)


def catalog_lines(lang, domain, count=5, width=60):
    """Up to count lines of at most width characters, each a few of the
    catalog's translations that hold a letter past Latin-1, joined by
    commas; the same lines on every run."""
    catalog = gettext.translation(domain, "/usr/share/locale", languages=[lang])._catalog
    picks = []
    for key in sorted(k for k in catalog if isinstance(k, str) and k):
        text = catalog[key]
        # Markup, format and mnemonic characters and quotes (which a word
        # processor may curl) stay out.
        if not isinstance(text, str) or any(c in text for c in "\n%_&<>\"'\\`#*"):
            continue
        if 4 <= len(text) <= 40 and any(ord(c) > 0xFF and unicodedata.category(c).startswith("L") for c in text):
            picks.append(" ".join(text.split()))
    lines, line = [], ""
    step = max(1, len(picks) // (count * 3))
    for text in picks[::step]:
        if line and len(line) + 2 + len(text) > width:
            lines.append(line)
            line = ""
            if len(lines) == count:
                break
        line = line + ", " + text if line else text
    if line and len(lines) < count:
        lines.append(line)
    return lines


def write(folder):
    for lang, domain, rtl in CATALOGS:
        try:
            lines = catalog_lines(lang, domain)
        except OSError as e:
            print("SKIP %s %s" % (lang, e))
            continue
        with open(os.path.join(folder, lang + ".txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        direction = ' dir="rtl"' if rtl else ""
        body = "".join("<p%s>%s</p>\n" % (direction, html.escape(line)) for line in lines)
        with open(os.path.join(folder, lang + ".html"), "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html>\n<html lang="%s"><head><meta charset="utf-8"></head>\n'
                    "<body>\n%s</body></html>\n" % (lang, body))
        print("LANG " + lang)


def carries(kind, codepage, char):
    """Whether the format holds the character: as itself, or (a workbook)
    as the base letter and combining marks its code page has."""
    code = ord(char)
    if kind == "svg":
        return True
    if kind == "wk1":   # LMBCS: the basic plane but its private-use area
        return code <= 0xFFFF and not 0xE000 <= code <= 0xF8FF
    if kind == "wb1":   # Latin-1 without the C1 controls
        return code < 0x80 or 0xA0 <= code <= 0xFF
    # One step of its canonical decomposition (a letter with a mark over a
    # letter with a mark), or all of it.
    step = unicodedata.decomposition(char)
    forms = [char, unicodedata.normalize("NFD", char)]
    if step and not step.startswith("<"):
        forms.append("".join(chr(int(code, 16)) for code in step.split()))
    for form in forms:
        try:
            form.encode("cp%d" % codepage)
            return True
        except UnicodeEncodeError:
            pass
    return False


def svg_texts(paths):
    import xml.etree.ElementTree as ET
    texts = []
    for path in paths:
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            fail("%s: %s" % (path, e))
        for element in root.iter("{http://www.w3.org/2000/svg}text"):
            texts.append("".join(element.itertext()))
    return 0, texts


def sheet_texts(kind, path):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import sheet_reader
    if kind == "xls":
        codepage, _, cells = sheet_reader.xlrd_cells(path)
    else:
        codepage, cells = 0, sheet_reader.gnumeric_cells(path)
        if isinstance(cells, str):
            fail(cells)
    return codepage, [text for _, _, _, text in sorted(cells)]


def check(kind, source, paths):
    codepage, texts = svg_texts(paths) if kind == "svg" else sheet_texts(kind, paths[0])
    replaced = 0
    with open(source, encoding="utf-8") as f:
        for line in f.read().splitlines():
            carried = ""
            for char in unicodedata.normalize("NFC", line):
                if carries(kind, codepage, char):
                    carried += char
                else:
                    carried += "?"
                    replaced += 1
            print("EXPECT " + carried.encode("utf-8").hex())
    print("REPLACED %d" % replaced)
    for text in texts:
        print("CELL " + unicodedata.normalize("NFC", text).encode("utf-8").hex())


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) >= 5 and sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        fail("usage: catalog_lines.py write DIR | check KIND SOURCE FILE...")
