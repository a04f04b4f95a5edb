/*
 * Makes .xlsx workbooks for tests in two ways, and CSV text from the same row type. Rows can go to
 * a child process that writes the workbook, or the package's XML parts can be composed here as a
 * list of names and contents. That list is edited in memory by 设部件 and 删部件 and becomes a file only
 * when 写包 zips it, so changes must come before that call. The helpers paste their arguments into
 * the XML unescaped, so callers pass ready markup. Both functions that write a file return the
 * path they were given and throw std::runtime_error on failure.
 */
#include "xlsx_fixtures.h"
#include "support/child_process.h"

#include <QProcess>

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

const QByteArray 主命名空间 = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray 严格命名空间 = "http://purl.oclc.org/ooxml/spreadsheetml/main";
const QByteArray 关系命名空间 = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray 严格关系命名空间 = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// A cell's s attribute is a zero-based index into cellXfs, not a format id: s="2" picks the third
// xf, format 164, "yyyy/m/d". The single xf in cellStyleXfs is a separate list; a reader that
// counted it too would be off by one. Tests depend on this order, so add new formats at the end.
const QByteArray 测试样式 = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy/m/d"/><numFmt numFmtId="165" formatCode="0.00"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164"/><xf numFmtId="20"/><xf numFmtId="165"/><xf numFmtId="31"/></cellXfs>
</styleSheet>)";

// The r prefix is bound here, so inner can use r:id on its sheets without declaring it.
QByteArray 工作簿(const QByteArray& inner)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        + inner + "</workbook>";
}

QByteArray 关系(const QByteArray& items)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        + items + "</Relationships>";
}

// The type is only the last segment: "worksheet" is joined to 关系命名空间 with a slash. The id has to
// match the r:id that refers to it.
QByteArray 关系项(const char* id, const char* type, const char* target)
{
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + 关系命名空间 + '/' + type + "\" Target=\"" + target + "\"/>";
}

// Each row becomes one line of UTF-8 with tabs between cells, so {"a", "b"} is sent as "a\tb\n". A
// cell must not hold a tab or a newline itself, since the bytes would look like further cells or
// rows.
QString 写簿(const QString& path, const 行列& rows, bool inlineStrings)
{
    QByteArray input;
    for (const QStringList& row : rows)
        input += row.join(u'\t').toUtf8() + '\n';
    // The reason goes to the test's log too: Qt Test reports an exception without its text.
    const auto fail = [](const QString& why) {
        qWarning("xlsx fixture: %s", qPrintable(why));
        throw std::runtime_error(why.toStdString());
    };
    QProcess writer;
    if (!启动子进程(writer, QStringLiteral(XLSX_FIXTURE_WRITER), {path, inlineStrings ? u"inline"_s : u"shared"_s}))
        fail(u"the workbook writer did not start: "_s + writer.errorString());
    writer.write(input);
    // Ends the child's standard input once the pending bytes are written; a child that reads to
    // the end of its input would otherwise wait until the timeout.
    writer.closeWriteChannel();
    if (!writer.waitForFinished(120000))
        fail(u"the workbook writer did not finish: "_s + writer.errorString());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0)
        fail(u"libxlsxwriter could not write the workbook (exit code %1): %2"_s.arg(writer.exitCode())
                 .arg(QString::fromUtf8(writer.readAllStandardError())));
    return path;
}

QByteArray 工作表(const QByteArray& sheetData)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetData>)"
        + sheetData + "</sheetData></worksheet>";
}

// sharedItems holds just the items, which are wrapped in an sst element here, while styles must be
// a whole document such as 测试样式. Leaving either empty omits both its relationship and its part;
// the paired conditions must stay alike, or a relationship would point at a part that is not in
// the package.
部件表 标准部件(const QByteArray& sheetData, const QByteArray& sharedItems, const QByteArray& styles)
{
    QByteArray types = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
    QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    // Left without its closing tag, so that the optional relationships can be appended first. Its
    // rId1 is the r:id of the sheet in the workbook part.
    QByteArray wbRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!sharedItems.isEmpty())
        wbRels += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    if (!styles.isEmpty())
        wbRels += R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
    wbRels += "</Relationships>";
    部件表 parts{{u"[Content_Types].xml"_s, types},
                 {u"_rels/.rels"_s, rels},
                 {u"xl/workbook.xml"_s, workbook},
                 {u"xl/_rels/workbook.xml.rels"_s, wbRels},
                 {u"xl/worksheets/sheet1.xml"_s, 工作表(sheetData)}};
    if (!sharedItems.isEmpty())
        parts.append({u"xl/sharedStrings.xml"_s,
                      R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                          + sharedItems + "</sst>"});
    if (!styles.isEmpty())
        parts.append({u"xl/styles.xml"_s, styles});
    return parts;
}

// Replaces the content in place, keeping the part's position, or appends a new part. Names are
// compared exactly, including case.
void 设部件(部件表& parts, const QString& name, const QByteArray& content)
{
    for (包部件& p : parts) {
        if (p.名 == name) {
            p.内容 = content;
            return;
        }
    }
    parts.append({name, content});
}

// An unknown name changes nothing. Relationships and content types that mention the part stay as
// they are, which leaves a package with a dangling reference.
void 删部件(部件表& parts, const QString& name)
{
    parts.removeIf([&](const 包部件& p) { return p.名 == name; });
}

QString 写包(const QString& path, const 部件表& parts)
{
    int error = 0;
    // Until the archive is closed, any throw discards it through this deleter, without writing the
    // pending entries.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error),
                                                       &zip_discard);
    if (!zip)
        throw std::runtime_error("cannot create the zip");
    // The contents are read from parts when the archive is written, at its close.
    for (const 包部件& p : parts) {
        // The final 0 tells libzip not to free the buffer, which still belongs to parts.
        zip_source_t* data = zip_source_buffer(zip.get(), p.内容.constData(), static_cast<zip_uint64_t>(p.内容.size()), 0);
        const zip_int64_t index = data ? zip_file_add(zip.get(), p.名.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        // A successful add hands the source to the archive; after a failed one it is still ours to
        // free. A null source also ends up here, and zip_source_free accepts null. Two parts with
        // the same name fail here as well, because the add does not ask to overwrite.
        if (index < 0) {
            zip_source_free(data);
            throw std::runtime_error("cannot write a zip entry");
        }
        if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
            throw std::runtime_error("cannot deflate a zip entry");
    }
    // A failed close leaves the archive open, so the deleter still has to discard it.
    if (zip_close(zip.get()) < 0)
        throw std::runtime_error("cannot write the zip");
    zip.release(); // freed by its close
    return path;
}

QByteArray CSV文本(const 行列& rows, char separator)
{
    QByteArray out;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += separator;
            // One leading # is dropped: "#12" gives 12 and "##a" gives #a.
            QByteArray cell = (row[c].startsWith(u'#') ? row[c].mid(1) : row[c]).toUtf8();
            // With a comma as separator, a,b becomes "a,b" and a"b becomes "a""b". Quotes inside
            // are doubled before the outer pair goes on, so that the outer pair is not doubled
            // too.
            if (cell.contains(separator) || cell.contains('"') || cell.contains('\n') || cell.contains('\r'))
                cell = '"' + cell.replace("\"", "\"\"") + '"';
            out += cell;
        }
        // The last row gets its line end too, and an empty row is a bare line end.
        out += "\r\n";
    }
    return out;
}

