#!/usr/bin/env python3
"""Checks for packaging/windows/smoke-test.sh; each exits non-zero when its check fails.

    smoke_helper.py button SHOT.ppm         prints "x y": the centre of the top-left stage button
    smoke_helper.py area SHOT.ppm           prints "x y": a point inside the information area
    smoke_helper.py icon XPROP.txt ICO       the window's _NET_WM_ICON images are those of ICO
    smoke_helper.py shortcut FILE.lnk        the shortcut names tarvo.exe
    smoke_helper.py registry REG.txt USER.reg VERSION INSTDIR
                                             the uninstall entry has every value, right
    smoke_helper.py sheet OUT.xlsx           writes a sheet of two plots for tarvo-batch.exe
    smoke_helper.py resources EXE ICO MANIFEST VERSION SUBSYSTEM
                                             the exe carries ICO's images as its first icon,
                                             MANIFEST, and a version block of VERSION naming
                                             the exe; SUBSYSTEM is gui or console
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


# --- The resources of a PE file (.exe) -----------------------------------------------------

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class Pe:
    """The sections and the resource tree of a PE32+ file."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H", d, pe + 6)[0], struct.unpack_from("<H", d, pe + 20)[0]
        opt = pe + 24
        if struct.unpack_from("<H", d, opt)[0] != 0x20B:
            raise ValueError("not a PE32+ (64-bit) file")
        self.subsystem = struct.unpack_from("<H", d, opt + 68)[0]
        # Data directories start at 112 in a PE32+ optional header; the third is resources.
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", d, opt + 112 + 2 * 8)
        self.sections = []
        table = opt + optional_size
        for k in range(sections):
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", d, table + 40 * k + 8)
            self.sections.append((va, max(vsize, rawsize), raw))

    def at(self, rva, size):
        for va, length, raw in self.sections:
            if va <= rva and rva + size <= va + length:
                return self.data[raw + rva - va:raw + rva - va + size]
        raise ValueError(f"RVA {rva:#x} outside every section")

    def _entries(self, offset):
        """(id or name, is_directory, offset) of one resource directory."""
        head = self.at(self.rsrc_rva + offset, 16)
        named, ids = struct.unpack_from("<HH", head, 12)
        out = []
        for k in range(named + ids):
            name, target = struct.unpack("<II", self.at(self.rsrc_rva + offset + 16 + 8 * k, 8))
            if name & 0x80000000:
                at = self.rsrc_rva + (name & 0x7FFFFFFF)
                length = struct.unpack("<H", self.at(at, 2))[0]
                name = self.at(at + 2, 2 * length).decode("utf-16-le")
            out.append((name, bool(target & 0x80000000), target & 0x7FFFFFFF))
        return out

    def resources(self, kind):
        """[(name, data)] of one resource type, every language, in the file's order."""
        if not self.rsrc_size:
            return []
        out = []
        for type_id, is_dir, type_off in self._entries(0):
            if type_id != kind or not is_dir:
                continue
            for name, name_dir, name_off in self._entries(type_off):
                for _, _, leaf in self._entries(name_off) if name_dir else []:
                    rva, size = struct.unpack("<II", self.at(self.rsrc_rva + leaf, 8))
                    out.append((name, self.at(rva, size)))
        return out


def ico_entries(path):
    """The images of an .ico, in order, as (width, height, bit count, bytes)."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    out = []
    for k in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
        out.append((w, h, bits, data[offset:offset + size]))
    return out


def version_strings(block):
    """The fixed file version (four numbers) and the strings of a VS_VERSIONINFO block."""

    def node(off):
        length, value_length, is_text = struct.unpack_from("<HHH", block, off)
        end = block.index(b"\0\0", off + 6)
        while (end - off - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[off + 6:end].decode("utf-16-le")
        value = (end + 2 + 3) & ~3
        return length, value_length, is_text, key, value

    def children(off, length, start):
        k = (start + 3) & ~3
        while k < off + length:
            size = struct.unpack_from("<H", block, k)[0]
            if size == 0:
                break
            yield k
            k = (k + size + 3) & ~3

    length, value_length, _, key, value = node(0)
    if key != "VS_VERSION_INFO" or value_length < 52:
        raise ValueError("no VS_VERSION_INFO")
    signature, _, ms, ls = struct.unpack_from("<IIII", block, value)
    if signature != 0xFEEF04BD:
        raise ValueError("no VS_FIXEDFILEINFO")
    fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for child in children(0, length, value + value_length):
        c_len, _, _, c_key, c_value = node(child)
        if c_key != "StringFileInfo":
            continue
        for table in children(child, c_len, c_value):
            t_len, _, _, _, t_value = node(table)
            for entry in children(table, t_len, t_value):
                e_len, e_vlen, _, e_key, e_value = node(entry)
                text = block[e_value:e_value + 2 * e_vlen].decode("utf-16-le")
                strings[e_key] = text.rstrip("\0")
    return fixed, strings


def resources(exe, ico, manifest, version, subsystem):
    import os
    name = os.path.basename(exe)
    pe = Pe(exe)
    bad = []
    want_subsystem = {"gui": 2, "console": 3}[subsystem]
    if pe.subsystem != want_subsystem:
        bad.append(f"subsystem {pe.subsystem}, not {want_subsystem} ({subsystem})")
    # The first icon group (the one Explorer shows) lists ICO's images, each stored whole.
    groups = pe.resources(RT_GROUP_ICON)
    icons = dict(pe.resources(RT_ICON))
    ours = ico_entries(ico)
    if not groups:
        bad.append("no icon")
    else:
        group = groups[0][1]
        count = struct.unpack_from("<H", group, 4)[0]
        got = []
        for k in range(count):
            w, h, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
            got.append((w, h, bits, icons.get(icon_id)))
        if got != ours:
            bad.append(f"its icon has {count} images, not the {len(ours)} of {os.path.basename(ico)}, or others")
    manifests = pe.resources(RT_MANIFEST)
    if [m for _, m in manifests] != [open(manifest, "rb").read()]:
        bad.append(f"its manifest is not {os.path.basename(manifest)}")
    blocks = pe.resources(RT_VERSION)
    if len(blocks) != 1:
        bad.append(f"{len(blocks)} version blocks")
    else:
        fixed, strings = version_strings(blocks[0][1])
        numbers = tuple(int(p) for p in version.split("."))
        numbers += (0,) * (4 - len(numbers))
        if fixed != numbers:
            bad.append(f"file version {fixed}, not {numbers}")
        want = {"FileVersion": version, "ProductVersion": version, "ProductName": "青垄宝典",
                "OriginalFilename": name, "InternalName": name[:-4]}
        bad += [f"{k}={strings.get(k)!r}, not {w!r}" for k, w in want.items() if strings.get(k) != w]
        for k in ("FileDescription", "CompanyName", "LegalCopyright"):
            if not strings.get(k):
                bad.append(f"no {k}")
        if not bad:
            print(f"{name}: {subsystem} program, icon of {len(ours)} images, version {version}, "
                  f"{strings['FileDescription']}")
    for b in bad:
        print(f"{name}: {b}", file=sys.stderr)
    return 1 if bad else 0


def main(argv):
    commands = {"button": button, "area": area, "icon": icon, "shortcut": shortcut, "registry": registry, "sheet": sheet,
                "resources": resources}
    if len(argv) < 2 or argv[1] not in commands:
        raise SystemExit(__doc__)
    return commands[argv[1]](*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
