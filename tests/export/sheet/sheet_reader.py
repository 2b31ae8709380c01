#!/usr/bin/python3
"""Independent readers for the sheet files the tests write.

  sheet_reader.py xls FILE   -> xlrd view: one line per sheet and per cell
  sheet_reader.py xlscodepage FILE -> xlrd view: the workbook's CODEPAGE
  sheet_reader.py xlsfonts FILE -> xlrd view: "CODEPAGE n", then "FONTS" and each font's character set
  sheet_reader.py xlscolours FILE -> xlrd view: each text cell's font colour (RRGGBB)
  sheet_reader.py wk1 FILE   -> WK1 record walk (labels read as LMBCS)
  sheet_reader.py wb1 FILE   -> WB1 record walk (labels read as Latin-1)
  sheet_reader.py ole FILE   -> olefile view of the container
  sheet_reader.py gnumeric FILE -> gnumeric's view (ssconvert): one line per text cell
  sheet_reader.py xlsreaders FILE... -> every reader's view of each workbook,
      for the tests that compare them: per file (numbered from 0 in the
      order given) "CODEPAGE i n" and "FONTS i charset...", then one line
      "READER i sheet row col HEX" per text cell, HEX its UTF-8 in hex, by
      xlrd, gnumeric (ssconvert, several at once) and, where SX_SOFFICE=1,
      LibreOffice (one soffice run for all the files)

Each prints plain lines that the C++ tests compare; any structural fault
exits non-zero with a message.
"""
import struct
import sys


def fail(msg):
    print("BAD " + msg)
    sys.exit(2)


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print("SHEET %s %d %d" % (sheet.name, sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str if xf.format_key in book.format_map else "?"
                kind = {xlrd.XL_CELL_TEXT: "L", xlrd.XL_CELL_NUMBER: "N"}.get(cell.ctype, "?")
                value = cell.value if kind != "N" else repr(float(cell.value))
                print("%d %d %s %s|font=%s,%d,b%d,i%d|fmt=%s" % (
                    r, c, kind, value, font.name, font.height // 20, font.bold, font.italic, fmt))


def read_xls_codepage(path):
    import xlrd
    print("CODEPAGE %d" % xlrd.open_workbook(path).codepage)


def read_xls_fonts(path):
    codepage, charsets, _ = xlrd_cells(path)
    print("CODEPAGE %d" % codepage)
    print("FONTS " + " ".join(str(c) for c in charsets))


def read_xls_colours(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype != xlrd.XL_CELL_TEXT:
                    continue
                font = book.font_list[book.xf_list[cell.xf_index].font_index]
                rgb = book.colour_map.get(font.colour_index)
                print("%s %s" % (cell.value, "none" if rgb is None else "%02X%02X%02X" % rgb))


def read_ole(path):
    import olefile
    if not olefile.isOleFile(path):
        fail("not an OLE file")
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    for entry in sorted(ole.listdir()):
        name = "/".join(entry).replace("\x05", "\\5")
        print("STREAM %s %d" % (name, ole.get_size(entry)))
    data = ole.openstream("Book").read()
    print("BOOKHEAD %s" % data[:4].hex())


def read_xlsobj(path):
    import olefile
    data = olefile.OleFileIO(path).openstream("Book").read()
    pos = 0
    while pos + 4 <= len(data):
        rid, length = struct.unpack_from("<HH", data, pos)
        body = data[pos + 4:pos + 4 + length]
        if rid == 0x005D:
            f = struct.unpack_from("<IHHH8H", body)
            print("OBJ type=%d id=%d cols=%d+%d..%d+%d rows=%d+%d..%d+%d len=%d" % (
                f[1], f[2], f[4], f[5], f[8], f[9], f[6], f[7], f[10], f[11], length))
        elif rid == 0x00A9:
            print("COORDLIST " + " ".join(str(v) for v in struct.unpack("<%dH" % (length // 2), body)))
        elif rid == 0x007F:
            print("IMDATA cf=%d size=%d len=%d" % (struct.unpack_from("<HHI", body)[0], struct.unpack_from("<HHI", body)[2], length))
        elif rid == 0x003C:
            print("CONTINUE len=%d" % length)
        pos += 4 + length


def walk(path, bof, eof_id):
    data = open(path, "rb").read()
    pos, records = 0, []
    while pos < len(data):
        if pos + 4 > len(data):
            fail("truncated header at %d" % pos)
        rid, length = struct.unpack_from("<HH", data, pos)
        body = data[pos + 4:pos + 4 + length]
        if len(body) != length:
            fail("record 0x%04x at %d runs past the end" % (rid, pos))
        records.append((rid, body))
        pos += 4 + length
    if not records or records[0][0] != 0 or records[0][1] != struct.pack("<H", bof):
        fail("no BOF")
    if records[-1] != (eof_id, b""):
        fail("no EOF at the end")
    if sum(1 for r in records if r[0] == eof_id) != 1:
        fail("EOF inside the file")
    return records


def lmbcs(data):
    """A WK1 label's text: code page 850, and the Unicode group (0x14) for
    the characters beyond it; any other group byte is a fault here."""
    out, i = [], 0
    while i < len(data):
        b = data[i]
        if b == 0x14:
            if i + 3 > len(data):
                fail("Unicode group cut short")
            out.append(chr((data[i + 1] << 8) | data[i + 2]))
            i += 3
        elif b < 0x20:
            fail("group byte 0x%02x" % b)
        else:
            out.append(bytes([b]).decode("cp850"))
            i += 1
    return "".join(out)


def read_wk1(path):
    for rid, body in walk(path, 0x0404, 0x0001):
        if rid == 0x000E:
            if len(body) != 13:
                fail("NUMBER length %d" % len(body))
            fmt, col, row, value = struct.unpack("<BHHd", body)
            print("%d %d N %r fmt=%02X" % (row, col, value, fmt))
        elif rid == 0x000F:
            fmt, col, row = struct.unpack_from("<BHH", body)
            text = body[5:]
            if not text.endswith(b"\0") or b"\0" in text[:-1]:
                fail("label not zero-terminated")
            if text[:1] not in (b"'", b'"', b"^"):
                fail("label without an alignment prefix")
            print("%d %d L %s fmt=%02X" % (row, col, lmbcs(text[1:-1]), fmt))
        elif rid == 0x0028:
            print("MARGINS %s" % " ".join(str(v) for v in struct.unpack("<5H", body)))


def read_wb1(path):
    fonts = 0
    for rid, body in walk(path, 0x1001, 0x0001):
        if rid == 0x000E:
            if len(body) != 14:
                fail("NUMBER length %d" % len(body))
            col, _, row, attr, value = struct.unpack("<BBHHd", body)
            print("%d %d N %r attr=%d" % (row, col, value, attr))
        elif rid == 0x000F:
            col, _, row, attr, zero = struct.unpack_from("<BBHHB", body)
            text = body[7:]
            if not text.endswith(b"\0"):
                fail("label not zero-terminated")
            print("%d %d L %s attr=%d" % (row, col, text[:-1].decode("latin-1"), attr))
        elif rid == 0x00CF:
            size, style = struct.unpack_from("<HH", body)
            print("FONT %s %d %d" % (body[4:36].rstrip(b"\0").decode("cp1252"), size, style))
            fonts += 1
        elif rid == 0x00E8:
            if len(body) != 64:
                fail("palette length")
            print("PALETTE " + " ".join(body[i:i + 3].hex() for i in range(0, 64, 4)))
        elif rid == 0x00CE:
            print("STYLE fmt=%d align=%d colours=%04X font=%d" % (body[0], body[1], struct.unpack_from("<H", body, 2)[0], body[4]))


def read_gnumeric(path):
    """The cells as gnumeric reads them, through its own file format, which
    keeps each cell's row and column."""
    import gzip
    import os
    import subprocess
    import tempfile
    import xml.etree.ElementTree as ET
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(path))) as folder:
        out = os.path.join(folder, "cells.gnumeric")
        try:
            run = subprocess.run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax", path, out],
                                 capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            fail("ssconvert did not finish")
        if run.returncode != 0 or not os.path.exists(out):
            fail("ssconvert: " + run.stderr.decode("utf-8", "replace")[:300])
        root = ET.fromstring(gzip.open(out).read())
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    for cell in root.iterfind(".//gnm:Cell", ns):
        if cell.get("ValueType") == "60":
            print("%s %s L %s" % (cell.get("Row"), cell.get("Col"), cell.text or ""))


def xlrd_cells(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    cells = []
    for index, sheet in enumerate(book.sheets()):
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    cells.append((index, r, c, cell.value))
    # xlrd puts a font of its own at index 4, which BIFF5 leaves out.
    charsets = [f.character_set for i, f in enumerate(book.font_list) if i != 4]
    return book.codepage, charsets, cells


def gnumeric_cells(path):
    """Every text cell as gnumeric reads it, or a message when it failed."""
    import gzip
    import os
    import subprocess
    import tempfile
    import xml.etree.ElementTree as ET
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(path))) as folder:
        out = os.path.join(folder, "cells.gnumeric")
        try:
            run = subprocess.run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax", path, out],
                                 capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            return "ssconvert did not finish"
        if run.returncode != 0 or not os.path.exists(out):
            return "ssconvert: " + run.stderr.decode("utf-8", "replace")[:300]
        root = ET.fromstring(gzip.open(out).read())
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    cells = []
    for index, sheet in enumerate(root.iterfind(".//gnm:Sheet", ns)):
        for cell in sheet.iterfind(".//gnm:Cell", ns):
            if cell.get("ValueType") == "60":
                cells.append((index, int(cell.get("Row")), int(cell.get("Col")), cell.text or ""))
    return cells


def office_cells(paths):
    """Each workbook's cells as LibreOffice reads them: one run converts all
    of them into CSV, a file per sheet, in UTF-8. Which cells are text the
    CSV does not say: every non-empty field is given."""
    import csv
    import glob
    import os
    import subprocess
    import tempfile
    result = {}
    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(paths[0]))) as folder:
        names = []
        for i, path in enumerate(paths):
            # Distinct names: the CSV files are named after the workbooks.
            name = os.path.join(folder, "book%d.xls" % i)
            os.symlink(os.path.abspath(path), name)
            names.append(name)
        env = dict(os.environ, HOME=folder)
        try:
            subprocess.run(["soffice", "--headless", "--norestore",
                            "-env:UserInstallation=file://" + folder + "/profile",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                            "--outdir", folder + "/csv"] + names,
                           capture_output=True, timeout=600, env=env, cwd=folder)
        except subprocess.TimeoutExpired:
            return {i: "soffice did not finish" for i in range(len(paths))}
        for i in range(len(paths)):
            sheets = sorted(glob.glob(os.path.join(folder, "csv", "book%d-*.csv" % i)))
            if not sheets:
                result[i] = "no CSV from soffice"
                continue
            cells = []
            for index, sheet in enumerate(sheets):
                with open(sheet, encoding="utf-8", newline="") as f:
                    for r, row in enumerate(csv.reader(f)):
                        for c, value in enumerate(row):
                            if value:
                                cells.append((index, r, c, value))
            result[i] = cells
    return result


def read_xls_readers(paths):
    import concurrent.futures
    import os
    office = {}
    if os.environ.get("SX_SOFFICE") == "1":
        office = office_cells(paths)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        gnumeric = list(pool.map(gnumeric_cells, paths))
    for i, path in enumerate(paths):
        try:
            codepage, charsets, cells = xlrd_cells(path)
        except Exception as e:  # a workbook xlrd refuses
            print("FAILED xlrd %d %s" % (i, str(e).replace("\n", " ")[:300]))
            cells = []
        else:
            print("CODEPAGE %d %d" % (i, codepage))
            print("FONTS %d %s" % (i, " ".join(str(c) for c in charsets)))
        for reader, found in (("xlrd", cells), ("gnumeric", gnumeric[i]), ("office", office.get(i, []))):
            if isinstance(found, str):
                print("FAILED %s %d %s" % (reader, i, found))
                continue
            for sheet, r, c, text in found:
                print("%s %d %d %d %d %s" % (reader, i, sheet, r, c, text.encode("utf-8").hex()))


if __name__ == "__main__":
    if sys.argv[1] == "xlsreaders":
        read_xls_readers(sys.argv[2:])
        sys.exit(0)
    kind, path = sys.argv[1], sys.argv[2]
    {"xls": read_xls, "xlscodepage": read_xls_codepage, "xlsfonts": read_xls_fonts, "xlscolours": read_xls_colours, "xlsobj": read_xlsobj, "ole": read_ole, "wk1": read_wk1, "wb1": read_wb1, "gnumeric": read_gnumeric}[kind](path)
