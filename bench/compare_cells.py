"""Compares two workbooks sheet by sheet and cell by cell, as a spreadsheet program reads
them (openpyxl): the sheets' names and order, and of every cell its type, its style (bold,
wrapped, number format) and its value; and says whether their XML parts are the same bytes.
For a change of the writer that should leave what a user sees as it was.
Usage: python3 bench/compare_cells.py OLD.xlsx NEW.xlsx    (exit code 1 on a difference)"""
import sys
import zipfile

import openpyxl


def parts(path):
    with zipfile.ZipFile(path) as z:
        return {name: z.read(name) for name in z.namelist()}


def cells(path):
    book = openpyxl.load_workbook(path, read_only=False)
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            rows.append([(c.data_type, bool(c.font and c.font.b), bool(c.alignment and c.alignment.wrap_text),
                          c.number_format, c.value) for c in row])
        yield sheet.title, rows


def main(old, new):
    a, b = parts(old), parts(new)
    same = sorted(n for n in a if b.get(n) == a[n])
    print("XML parts with the same bytes: %d of %d (%s)" % (len(same), len(a), ", ".join(same)))
    if set(a) != set(b):
        print("parts differ:", sorted(set(a) ^ set(b)))
    faults = 0
    total = 0
    for (name_a, rows_a), (name_b, rows_b) in zip(cells(old), cells(new)):
        if name_a != name_b:
            print("sheet %r against %r" % (name_a, name_b))
            faults += 1
        if len(rows_a) != len(rows_b):
            print("%s: %d rows against %d" % (name_a, len(rows_a), len(rows_b)))
            faults += 1
        for r, (x, y) in enumerate(zip(rows_a, rows_b), start=1):
            total += len(x)
            if x != y:
                faults += 1
                if faults <= 10:
                    for c in range(max(len(x), len(y))):
                        u = x[c] if c < len(x) else None
                        v = y[c] if c < len(y) else None
                        if u != v:
                            print("%s row %d column %d: %r against %r" % (name_a, r, c + 1, u, v))
    sheets_a = openpyxl.load_workbook(old, read_only=True).sheetnames
    sheets_b = openpyxl.load_workbook(new, read_only=True).sheetnames
    if sheets_a != sheets_b:
        print("sheets:", sheets_a, "against", sheets_b)
        faults += 1
    print("%s: %d cells compared in %d sheets, %d differences" % ("same" if faults == 0 else "DIFFERENT", total,
                                                                    len(sheets_a), faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
