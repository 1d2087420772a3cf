#!/usr/bin/env python3
"""Writes the hostile roster files of corpus/roster/ (the replay test's inputs and the
roster fuzzer's seeds). Run again after changing a shape; the files are committed."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "roster")
MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def zip_bytes(entries):
    """entries: (name, data, declared uncompressed size or None); every part deflated."""
    out, central = b"", b""
    for name, data, declared in entries:
        raw = deflate(data)
        size = len(data) if declared is None else declared
        crc = zlib.crc32(data)
        n = name.encode()
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(raw), size, len(n), 0)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21, crc, len(raw), size,
                               len(n), 0, 0, 0, 0, 0, len(out)) + n
        out += header + n + raw
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    return out + central + end


def sheet(rows_xml):
    return f'<?xml version="1.0" encoding="UTF-8"?><worksheet {MAIN}><sheetData>{rows_xml}</sheetData></worksheet>'.encode()


def strings(items_xml):
    return f'<?xml version="1.0" encoding="UTF-8"?><sst {MAIN}>{items_xml}</sst>'.encode()


def inline(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


HEADER = ["学号", "姓名", "性别", "栋号", "房间号码", "床位号码"]


def header_row():
    return '<row r="1">' + "".join(inline(chr(65 + i) + "1", h) for i, h in enumerate(HEADER)) + "</row>"


def main():
    os.makedirs(HERE, exist_ok=True)
    text = "学号,姓名\r\n2004001,张三\r\n"
    write("bom_utf8.csv", b"\xef\xbb\xbf" + text.encode("utf-8"))
    write("bom_utf16le.csv", b"\xff\xfe" + text.encode("utf-16-le"))
    write("bom_utf16be.csv", b"\xfe\xff" + text.encode("utf-16-be"))
    write("gb18030.csv", text.encode("gb18030"))
    write("huge_cell.csv", ("学号,姓名\r\n1," + "x" * 40000 + "\r\n").encode())
    write("many_columns.csv", (",".join(f"c{i}" for i in range(300)) + "\r\n").encode())
    write("trailing_commas.csv", ("学号,姓名" + "," * 20000 + "\r\n2004001,张三\r\n").encode())
    write("unclosed_quote.csv", '学号,"姓名\r\n2004001,张三\r\n'.encode())

    # Shared strings with rich-text runs, phonetic runs and phonetic properties, a formula
    # cell of each kind, numbers and an inline string.
    sst = strings(
        "".join(f"<si><r><rPr><b/></rPr><t>{h[:1]}</t></r><r><rPr><i/></rPr><t>{h[1:]}</t></r>"
                f'<rPh sb="0" eb="1"><t>ふり</t></rPh><phoneticPr fontId="1" type="noConversion"/></si>'
                for h in HEADER)
        + '<si><t xml:space="preserve"> 张三 </t></si>')
    rows = ('<row r="1">' + "".join(f'<c r="{chr(65 + i)}1" t="s"><v>{i}</v></c>' for i in range(6)) + "</row>"
            '<row r="2"><c r="A2"><f>2004000+1</f><v>2004001</v></c><c r="B2" t="s"><v>6</v></c>'
            '<c r="C2" t="str"><f>"男"</f><v>男</v></c><c r="D2" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
            '<c r="E2" t="b"><v>1</v></c><c r="F2"><v>2.5</v></c></row>')
    book = [("xl/worksheets/sheet1.xml", sheet(rows), None), ("xl/sharedStrings.xml", sst, None)]
    good = zip_bytes(book)
    write("formulas_and_runs.xlsx", good)
    write("truncated.xlsx", good[: len(good) // 2])
    write("not_a_zip.xlsx", b"PK\x03\x04" + bytes(range(256)) * 4)

    # Far more than a part may hold, in a few kilobytes: refused on its declared size.
    pad = b" " * (70 * 1024 * 1024)
    write("zip_bomb.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row())[:-24] + pad + b"</sheetData></worksheet>", None)]))
    # Under the part bound but inflating 1000:1.
    pad = b" " * (20 * 1024 * 1024)
    write("ratio_bomb.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row())[:-24] + pad + b"</sheetData></worksheet>", None)]))
    # The same declaring a small size: inflating stops there, and the checksum fails.
    write("lying_size.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row())[:-24] + pad + b"</sheetData></worksheet>", 4096)]))
    # A long shared string (blanks around it) in 40000 cells of a small sheet.
    long_text = " " + "x" * 32765 + " "
    cells = "".join(f'<row r="{r + 1}">' + '<c t="s"><v>0</v></c>' * 10 + "</row>" for r in range(4000))
    write("shared_strings_bomb.xlsx", zip_bytes([
        ("xl/worksheets/sheet1.xml", sheet(cells), None),
        ("xl/sharedStrings.xml", strings(f'<si><t xml:space="preserve">{long_text}</t></si>'), None)]))
    write("invalid_xml.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet('<row r="1"><c r="A1"><v>1</v></row>'), None)]))
    deep = "<x>" * 100000 + "</x>" * 100000
    write("deep_nesting.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row() + f'<row r="2"><c r="A2"><v>7</v>{deep}</c></row>'), None)]))
    write("unclosed_nesting.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row())[:-24] + b"<x>" * 100000, None)]))
    write("huge_cell.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(header_row() + '<row r="2">' + inline("A2", "x" * 40000) + "</row>"), None)]))
    many = '<row r="1">' + "".join(f'<c r="{a}{b}1" t="inlineStr"><is><t>c</t></is></c>' for a in "ABCDEFGHIJ" for b in "ABCDEFGHIJKLMNOPQRSTUVWXYZ") + "</row>"
    write("many_columns.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(many), None)]))
    refs = ('<row r="1">' + inline("A1", "学号") + inline("B1", "姓名") +
            '<c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1"><v>9</v></c><c r="IV1"/></row>'
            '<row r="2147483647"><c r="A2"><v>1</v></c><c r="XFD2"/></row><row><c><v>2</v></c><c><v>3</v></c></row>')
    write("column_refs.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", sheet(refs), None)]))
    laughs = ('<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">'
              + "".join(f'<!ENTITY lol{i} "' + f"&lol{i - 1};" * 10 + '">' for i in range(1, 10)).replace("&lol0;", "&lol;")
              + f"]><worksheet {MAIN}><sheetData><row><c t=\"inlineStr\"><is><t>&lol9;</t></is></c></row></sheetData></worksheet>")
    write("entity_expansion.xlsx", zip_bytes([("xl/worksheets/sheet1.xml", laughs.encode(), None)]))


if __name__ == "__main__":
    main()
