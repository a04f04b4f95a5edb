#!/usr/bin/env python3
"""Writes the seed corpus of the .xlsx fuzz target into the folder given: workbooks as
parts separated by "|||" lines (the target zips them), and a few whole zip files."""
import io
import os
import sys
import zipfile

SEP = "|||\n"
MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def sheet(rows):
    return f'<?xml version="1.0" encoding="UTF-8"?><worksheet {MAIN}><sheetData>{rows}</sheetData></worksheet>'


def parts(sheet_xml, sst="", styles="", workbook="", rels=""):
    given = [sheet_xml, sst, styles, workbook, rels]
    while given and not given[-1]:
        given.pop()
    return SEP.join(given)


STYLES = ('<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>'
          '</numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="20"/></cellXfs></styleSheet>')
SST = ('<sst><si><t>省</t></si><si><r><t>速效</t></r><r><t xml:space="preserve">磷 </t></r><rPh><t>x</t></rPh></si>'
       '<si><t>a_x000D_b</t></si><si><t>pH值</t></si></sst>')

SEEDS = {
    "keyvalue": parts(sheet('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>3</v></c></row>'
                            '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>12.5</v></c></row>'
                            '<row r="3"><c r="A3" t="s"><v>3</v></c><c r="B3" s="1"><v>45413.5</v></c></row>'), SST, STYLES),
    "header": parts(sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>地块</t></is></c><c r="B1" t="s"><v>0</v></c>'
                          '<c r="C1" t="s"><v>3</v></c></row><row r="2"><c r="A2" t="b"><v>1</v></c>'
                          '<c r="B2" t="e"><v>#N/A</v></c><c r="C2" t="d"><v>2024-05-01T08:30:00Z</v></c></row>'), SST, STYLES),
    "formulas": parts(sheet('<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:C2" si="0">A1*2+$A$1+SUM(A:A)</f></c>'
                            '<c r="C1"><f t="shared" si="0"/></c></row><row r="2"><c r="A2" t="str"><f>Sheet2!A1&amp;"x"</f>'
                            '<v>x</v></c><c r="B2"><f t="shared" si="0"/></c></row>')),
    "no_r": parts(sheet('<row><c><v>1</v></c><c t="inlineStr"><is><t>&amp;&#x6C2E;<![CDATA[<>]]></t></is></c></row>'
                        '<row><c s="3"><v>0.5</v></c></row>'), "", STYLES),
    "strict": parts('<x:worksheet xmlns:x="http://purl.oclc.org/ooxml/spreadsheetml/main"><x:sheetData>'
                    '<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row><x:row r="2"><x:c r="XFD1048576"><x:v>2</x:v></x:c>'
                    '</x:row></x:sheetData></x:worksheet>', "", "",
                    f'<workbook {MAIN} {REL}><workbookPr date1904="1"/><bookViews><workbookView activeTab="0"/></bookViews>'
                    '<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'),
}


def zipped(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in entries:
            z.writestr(name, text)
    return out.getvalue()


def whole(sheet_xml):
    return zipped([
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", '<Relationships><Relationship Id="rId1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
        ("xl/workbook.xml", f'<workbook {MAIN} {REL}><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>'),
        ("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>'
                                       '<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>'),
        ("xl/worksheets/sheet1.xml", sheet_xml),
        ("xl/sharedStrings.xml", SST),
    ])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(folder, "seed_" + name), "wb") as f:
            f.write(text.encode("utf-8"))
    with open(os.path.join(folder, "seed_zip"), "wb") as f:
        f.write(whole(sheet('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                            '<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><v>6.5</v></c></row>')))


if __name__ == "__main__":
    main()
