#!/usr/bin/env python3
"""Checks for packaging/windows/smoke-test.sh; each exits non-zero when its check fails.

    smoke_helper.py button SHOT.ppm         prints "x y": the centre of the top-left stage button
    smoke_helper.py area SHOT.ppm           prints "x y": a point inside the information area
    smoke_helper.py icon XPROP.txt ICO       the window's _NET_WM_ICON images are those of ICO
    smoke_helper.py shortcut FILE.lnk        the shortcut names tarvo.exe
    smoke_helper.py registry REG.txt USER.reg VERSION INSTDIR
                                             the uninstall entry has every value, right
    smoke_helper.py sheet OUT.xlsx           writes a sheet of two plots for tarvo-batch.exe
"""

import re
import struct
import sys
import zipfile

# The stage buttons' background (style sheet colour skyblue).
SKY_BLUE = (135, 206, 235)
# The information area's background (wheat); nothing else in the window has it.
WHEAT = (245, 222, 179)


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def button(shot):
    """The first sky-blue area, in reading order, at least 40 x 15 px: the first stage
    button. Its text (green) lies inside the area, so a flood fill still gives its box."""
    w, h, px = read_ppm(shot)

    def blue(i):
        o = 3 * i
        return all(abs(px[o + c] - SKY_BLUE[c]) <= 8 for c in range(3))

    seen = bytearray(w * h)
    for i in range(w * h):
        if seen[i] or not blue(i):
            continue
        seen[i] = 1
        stack = [i]
        x0 = x1 = i % w
        y0 = y1 = i // w
        while stack:
            j = stack.pop()
            x, y = j % w, j // w
            x0, x1, y0, y1 = min(x0, x), max(x1, x), min(y0, y), max(y1, y)
            for k, inside in ((j - 1, x > 0), (j + 1, x < w - 1), (j - w, y > 0), (j + w, y < h - 1)):
                if inside and not seen[k] and blue(k):
                    seen[k] = 1
                    stack.append(k)
        if x1 - x0 >= 40 and y1 - y0 >= 15:
            print((x0 + x1) // 2, (y0 + y1) // 2)
            return 0
    return 1


def area(shot):
    """The centre of the box around the wheat pixels (sampled every 4 px), when that box is at
    least 200 x 40 px: text or not, a right click there opens the area's context menu."""
    w, h, px = read_ppm(shot)
    colour = bytes(WHEAT)
    xs, ys = [], []
    for y in range(0, h, 4):
        row = 3 * y * w
        for x in range(0, w, 4):
            o = row + 3 * x
            if px[o:o + 3] == colour:
                xs.append(x)
                ys.append(y)
    if not xs or max(xs) - min(xs) < 200 or max(ys) - min(ys) < 40:
        return 1
    print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
    return 0


def ico_images(path):
    """The DIB images of an .ico as {size: [0xAARRGGBB, ...]} rows top-down."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = {}
    for k in range(count):
        w, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
        blob = data[offset:offset + size]
        if blob[:4] == b"\x89PNG":
            continue
        w = w or 256
        rows = [list(struct.unpack_from(f"<{w}I", blob, 40 + y * w * 4)) for y in range(w)]
        images[w] = [p for row in reversed(rows) for p in row]
    return images


def icon(xprop_out, ico):
    values = [int(v) for v in open(xprop_out).read().split("=", 1)[1].replace(",", " ").split()]
    ours = ico_images(ico)
    i, found = 0, 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        pixels = values[i + 2:i + 2 + w * h]
        i += 2 + w * h
        if w != h or w not in ours or pixels != ours[w]:
            print(f"window icon {w}x{h} is not tarvo.ico's", file=sys.stderr)
            return 1
        found += 1
    return 0 if found else 1


def shortcut(lnk):
    data = open(lnk, "rb").read()
    ok = data[:4] == b"L\0\0\0" and (b"tarvo.exe" in data or "tarvo.exe".encode("utf-16-le") in data)
    return 0 if ok else 1


def reg_values(user_reg, key):
    """The values of one key in Wine's user.reg, strings unescaped (\\\\, \\", \\xNNNN)."""
    text = open(user_reg, encoding="utf-8", errors="replace").read()
    header = "[" + key.replace("\\", "\\\\") + "]"
    start = text.find(header)
    if start < 0:
        return None
    block = text[start:].split("\n\n", 1)[0]
    values = {}
    for m in re.finditer(r'^"((?:[^"\\]|\\.)*)"=(.*)$', block, re.M):
        name, raw = m.group(1), m.group(2)
        if raw.startswith('"'):
            s = raw[1:-1]
            s = re.sub(r"\\x([0-9a-fA-F]{1,4})|\\(.)",
                       lambda e: chr(int(e.group(1), 16)) if e.group(1) else e.group(2), s)
            values[name] = s
        elif raw.startswith("dword:"):
            values[name] = int(raw[6:], 16)
    return values


def registry(reg_query, user_reg, version, instdir):
    listed = open(reg_query, encoding="utf-8", errors="replace").read()
    v = reg_values(user_reg, r"Software\Microsoft\Windows\CurrentVersion\Uninstall\TARVO")
    if v is None:
        print("no uninstall key in user.reg", file=sys.stderr)
        return 1
    exe = instdir + "\\tarvo.exe"
    uninstaller = '"' + instdir + '\\uninstall.exe"'
    want = {
        "DisplayName": "青垄宝典",
        "DisplayIcon": exe + ",0",
        "DisplayVersion": version,
        "InstallLocation": instdir,
        "UninstallString": uninstaller,
        "QuietUninstallString": uninstaller + " /S",
        "NoModify": 1,
        "NoRepair": 1,
    }
    bad = [f"{k}={v.get(k)!r}, not {w!r}" for k, w in want.items() if v.get(k) != w]
    if not v.get("Publisher"):
        bad.append("no Publisher")
    if not isinstance(v.get("EstimatedSize"), int) or not 1000 < v["EstimatedSize"] < 200000:
        bad.append(f"EstimatedSize {v.get('EstimatedSize')!r} KB")
    bad += [f"{k} not listed by reg query" for k in list(want) + ["Publisher", "EstimatedSize"] if k not in listed]
    for b in bad:
        print(b, file=sys.stderr)
    return 1 if bad else 0


def sheet(path):
    """Row 1 the names, two plots below; numbers as number cells, texts inline."""
    cells = [["编号", "氮", "磷", "钾", "pH", "地块"], ["1", "60", "10", "50", "6.5", "东岭"],
             ["2", "40", "8", "45", "5.5", "西岭"]]

    def cell(ref, value, header):
        if header or not value.replace(".", "").isdigit():
            return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'
        return f'<c r="{ref}"><v>{value}</v></c>'

    rows = "".join(f'<row r="{r + 1}">' + "".join(cell(f"{chr(65 + c)}{r + 1}", v, r == 0) for c, v in enumerate(row))
                   + "</row>" for r, row in enumerate(cells))
    head = '<?xml version="1.0" encoding="UTF-8"?>'
    ns = "http://schemas.openxmlformats.org"
    rel = f"{ns}/officeDocument/2006/relationships"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml", f'{head}<Types xmlns="{ns}/package/2006/content-types">'
                   f'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   f'<Default Extension="xml" ContentType="application/xml"/>'
                   f'<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
        z.writestr("_rels/.rels", f'{head}<Relationships xmlns="{ns}/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'{head}<workbook xmlns="{ns}/spreadsheetml/2006/main" xmlns:r="{rel}">'
                   f'<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", f'{head}<Relationships xmlns="{ns}/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", f'{head}<worksheet xmlns="{ns}/spreadsheetml/2006/main">'
                   f'<sheetData>{rows}</sheetData></worksheet>')
    return 0


def main(argv):
    commands = {"button": button, "area": area, "icon": icon, "shortcut": shortcut, "registry": registry, "sheet": sheet}
    if len(argv) < 2 or argv[1] not in commands:
        raise SystemExit(__doc__)
    return commands[argv[1]](*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
