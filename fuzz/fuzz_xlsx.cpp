// libFuzzer target: the .xlsx reader and ws_data on any bytes. An input starting with "PK"
// is taken as a whole zip file; any other input is a workbook's parts, separated by the
// line "|||": the sheet, the shared strings, the styles, the workbook and the workbook's
// relationships (missing ones take a minimal default), stored in a zip made here, so that
// mutations reach the XML rather than dying at the zip checksum. The only exception the
// reader may throw is 失败.
#include "persistence/xlsx/import.h"
#include "persistence/xlsx/reader.h"
#include "shell/failure.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstddef>
#include <cstdint>

namespace {
const char* const 默认[] = {
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45413</v></c></row></sheetData></worksheet>",
    "<sst><si><t>氮</t></si></sst>",
    "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>",
    "<workbook><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\" xmlns:r=\"r\"/></sheets></workbook>",
    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>",
};
const char* const 部件名[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
                              "xl/_rels/workbook.xml.rels"};

QByteArray 打包(const QByteArray& input)
{
    QList<QByteArray> pieces;
    // Split on "|||\n" by hand: QByteArray::split takes one character.
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf("|||\n", from);
        pieces.append(input.mid(from, at < 0 ? -1 : at - from));
        if (at < 0)
            break;
        from = at + 4;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        zip.open(QuaZip::mdCreate);
        for (int i = 0; i < 5; ++i) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(部件名[i])), nullptr, 0, 0, 0);
            file.write(i < pieces.size() ? pieces[i] : QByteArray(默认[i]));
            file.close();
        }
        zip.close();
    }
    return buffer.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(input.startsWith("PK") ? input : 打包(input));
    try {
        const 表摘要 sheet = 读表(buffer, 64LL * 1024 * 1024);
        if (const auto result = ws_data(sheet)) {
            for (const 格& key : result->key_list)
                (void)result->data_dict.value(key).显示();
        }
    } catch (const 失败&) {
    }
    return 0;
}
