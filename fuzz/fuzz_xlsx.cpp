// libFuzzer target: the .xlsx reader and ws_data on any bytes. An input starting with "PK"
// is taken as a whole zip file; any other input is a workbook's parts, separated by the
// line "|||": the sheet, the shared strings, the styles, the workbook and the workbook's
// relationships (missing ones take a minimal default), stored in a zip made here, so that
// mutations reach the XML rather than dying at the zip checksum. The only exception the
// reader may throw is 失败.
#include "commands/import.h"
#include "shell/failure.h"
#include "xlsx/reader.h"

#include <QByteArray>
#include <QList>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// The parts, stored (not deflated) in a zip written into memory; empty if libzip fails.
std::string 打包(const QByteArray& input)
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
    for (qsizetype i = pieces.size(); i < 5; ++i)
        pieces.append(QByteArray(默认[i]));

    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    if (!buffer)
        return {};
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!zip) {
        zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer); // it outlives the archive, to be read after the close
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
        // The pieces stay until the close, when the archive is written.
        zip_source_t* part = zip_source_buffer(zip, pieces[i].constData(), static_cast<zip_uint64_t>(pieces[i].size()), 0);
        const zip_int64_t index = part ? zip_file_add(zip, 部件名[i], part, 0) : -1;
        if (index < 0)
            zip_source_free(part);
        ok = index >= 0 && zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
    }
    if (!ok || zip_close(zip) < 0) {
        zip_discard(zip);
        zip_source_free(buffer);
        return {};
    }
    std::string out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0) {
        out.resize(st.size);
        if (zip_source_read(buffer, out.data(), st.size) != static_cast<zip_int64_t>(st.size))
            out.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const bool whole = size >= 2 && bytes[0] == 'P' && bytes[1] == 'K';
    const std::string packed = whole ? std::string() : 打包(QByteArray(bytes, static_cast<qsizetype>(size)));
    try {
        const 表摘要 sheet = whole ? 读表(bytes, size, 64LL * 1024 * 1024) : 读表(packed.data(), packed.size(), 64LL * 1024 * 1024);
        if (const auto result = ws_data(sheet)) {
            for (const 格& key : result->key_list)
                (void)result->data_dict.value(key).显示();
        }
    } catch (const 失败&) {
    }
    return 0;
}
