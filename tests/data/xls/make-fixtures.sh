#!/usr/bin/env bash
# Makes the .xls fixtures of the reader's tests with the programs that users have, from the
# same sheets as their .xlsx twins; the files made are committed, and the tests need neither
# program. Run on Debian 12 with libreoffice-calc and gnumeric installed, as root (the
# Chinese locale is made with localedef for Gnumeric's Excel 95 writer, which writes its
# strings in the locale's code page: 936 under zh_CN.GBK):
#   bash tests/data/xls/make-fixtures.sh
#
# cells.fods (written below) is a lab sheet in the header layout with every kind of cell:
# whole and fractional numbers, tiny and huge ones, a date, a time of day, a date and time,
# truth values (LibreOffice keeps them as numbers, 1 and 0, with a boolean format), a text
# with a quote and a line break (LibreOffice drops the tab), formulas with number, text,
# truth and error results (one read as 有机质), an empty row. LibreOffice converts without
# computing the formulas again, and its .xls stores 0 as the last result of the formula
# whose result is a text (N3); Gnumeric stores the text.
#   cells-libreoffice.xlsx     LibreOffice Calc, from cells.fods ("Calc MS Excel 2007 XML")
#   cells-libreoffice.xls      LibreOffice Calc, from cells.fods ("MS Excel 97", BIFF8)
#   cells-gnumeric.xls         ssconvert, from cells-libreoffice.xlsx (excel_biff8)
#   cells-gnumeric-biff5.xls   ssconvert under zh_CN.GBK, from cells-libreoffice.xlsx
#                              (excel_biff7: Excel 5.0/95, CODEPAGE 936; LibreOffice no
#                              longer writes that format)
#   key_value-libreoffice.xls  LibreOffice Calc, from ../xlsx/libreoffice_key_value.xlsx
#   cells-libreoffice-utf8.csv     LibreOffice Calc, from cells-libreoffice.xlsx (Text CSV,
#   cells-libreoffice-gb18030.csv  comma, quotes; character set 76 UTF-8, 85 GB18030): the
#                                  cells as the sheet shows them
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" # LibreOffice's profile
localedef -i zh_CN -f GBK zh_CN.GBK 2>/dev/null || true

cat >"$work/cells.fods" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="D"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<number:time-style style:name="T"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
<number:date-style style:name="DT"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:date-style>
<style:style style:name="cd" style:family="table-cell" style:data-style-name="D"/>
<style:style style:name="ct" style:family="table-cell" style:data-style-name="T"/>
<style:style style:name="cdt" style:family="table-cell" style:data-style-name="DT"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="化验结果">
<table:table-row>
<table:table-cell office:value-type="string"><text:p>样品编号</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>省</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>区(县)</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>碱解氮</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>有效磷</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>速效钾</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>pH</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>有机质</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>土壤容重</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>采样日期</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>采样时间</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>合格</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>备注</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>公式</text:p></table:table-cell>
</table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>S-001</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>山东</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>莱阳</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="60"/>
<table:table-cell office:value-type="float" office:value="12.5"/>
<table:table-cell office:value-type="float" office:value="0.15"/>
<table:table-cell office:value-type="float" office:value="6.8"/>
<table:table-cell office:value-type="float" office:value="1.5E+20"/>
<table:table-cell office:value-type="float" office:value="1.3"/>
<table:table-cell table:style-name="cd" office:value-type="date" office:date-value="2024-05-01"/>
<table:table-cell table:style-name="ct" office:value-type="time" office:time-value="PT08H30M00S"/>
<table:table-cell office:value-type="boolean" office:boolean-value="true"/>
<table:table-cell office:value-type="string"><text:p>含"引号"<text:tab/>和换行</text:p><text:p>的文本</text:p></table:table-cell>
<table:table-cell table:formula="of:=[.D2]*2" office:value-type="float" office:value="120"/>
</table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>S-002</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>广西</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>武鸣</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="-7"/>
<table:table-cell office:value-type="float" office:value="123456789012"/>
<table:table-cell office:value-type="float" office:value="0.00001"/>
<table:table-cell office:value-type="float" office:value="0"/>
<table:table-cell table:number-columns-repeated="2"/>
<table:table-cell table:style-name="cdt" office:value-type="date" office:date-value="2024-05-01T08:30:00"/>
<table:table-cell/>
<table:table-cell office:value-type="boolean" office:boolean-value="false"/>
<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"/>
<table:table-cell table:formula="of:=[.B3]&amp;&quot;号&quot;" office:value-type="string" office:string-value="广西号"><text:p>广西号</text:p></table:table-cell>
</table:table-row>
<table:table-row><table:table-cell table:number-columns-repeated="14"/></table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>S-004</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Québec €</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="5"/>
<table:table-cell table:formula="of:=[.D2]/40" office:value-type="float" office:value="1.5"/>
<table:table-cell table:number-columns-repeated="3"/>
<table:table-cell table:formula="of:=[.D2]&gt;50" office:value-type="boolean" office:boolean-value="true"/>
<table:table-cell table:formula="of:=NA()" office:value-type="float" office:value="0"/>
<table:table-cell office:value-type="float" office:value="3.14159265358979"/>
</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
EOF

soffice --headless --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir "$work" "$work/cells.fods" >/dev/null
soffice --headless --convert-to 'xls:MS Excel 97' --outdir "$work" "$work/cells.fods" >/dev/null
cp "$work/cells.xlsx" cells-libreoffice.xlsx
cp "$work/cells.xls" cells-libreoffice.xls
ssconvert -T Gnumeric_Excel:excel_biff8 cells-libreoffice.xlsx cells-gnumeric.xls 2>/dev/null
LANG=zh_CN.GBK LC_ALL=zh_CN.GBK ssconvert -T Gnumeric_Excel:excel_biff7 cells-libreoffice.xlsx cells-gnumeric-biff5.xls 2>/dev/null
for set in 76:utf8 85:gb18030; do
  rm -rf "$work/csv"
  soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,${set%%:*},1" --outdir "$work/csv" cells-libreoffice.xlsx >/dev/null
  cp "$work/csv/cells-libreoffice.csv" "cells-libreoffice-${set#*:}.csv"
done
cp ../xlsx/libreoffice_key_value.xlsx "$work/key_value.xlsx"
soffice --headless --convert-to 'xls:MS Excel 97' --outdir "$work" "$work/key_value.xlsx" >/dev/null
cp "$work/key_value.xls" key_value-libreoffice.xls
ls -l
