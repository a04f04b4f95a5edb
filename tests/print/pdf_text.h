#pragma once
// What the tests of paper share: the usual body of a test's document (the start values'
// recommendation), and a PDF that a test made, read back: its text and its fonts through
// poppler-utils (pdftotext, pdffonts) where the tests run on Linux, and the checks that they
// hold what the document put on paper. The print layout's tests, the window's paper commands
// and tarvo-batch's cards use them; 按字形 and the checks that use it need a GUI application
// (the fonts), the rest only reads text.

#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <unordered_map>
#include <vector>

// The information area's text after 平衡施肥 on the start values.
inline QString 推荐报告()
{
    内存表单 form;
    上下文 c{form, [] {}};
    平衡施肥(c);
    return form.信息();
}

// A tool of poppler-utils, empty when it is not at hand. A Windows build under Wine cannot
// start a Linux program: there it never is, and a PDF is checked for its header only.
inline QString PDF工具(const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return QString();
#else
    return QStandardPaths::findExecutable(name);
#endif
}

// What the program wrote on its standard output; empty when it failed.
inline QString 运行工具(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text without white space, as a PDF's text is compared: the layout's line breaks and
// column gaps are not the document's.
inline QString 无空白(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

inline QStringList 词(const QString& line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// The PDF's text as its glyphs give it back. A CJK face may draw an ideograph and a radical
// of the same shape with one glyph (Noto's 页 and ⻚, 一 and ⼀); the PDF maps such a glyph
// back to the lowest of its code points, so the extracted text shows the radical where the
// page shows the ideograph. Expected texts are folded the same way before they are compared.
inline QString 按字形(const QString& text)
{
    static const std::vector<char16_t> lowest = [] {
        std::vector<char16_t> map(0x10000);
        const QRawFont raw = QRawFont::fromFont(QFont(QStringLiteral("宋体"), 12));
        std::unordered_map<quint32, char16_t> first;
        for (char32_t u = 1; u < 0x10000; ++u) {
            const auto c = static_cast<char16_t>(u);
            map[u] = c;
            if (u < 0x20 || (u >= 0xd800 && u < 0xe000))
                continue;
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(c)));
            if (glyphs.size() != 1 || glyphs[0] == 0)
                continue;
            map[u] = first.try_emplace(glyphs[0], c).first->second;
        }
        return map;
    }();
    QString out = text;
    for (QChar& c : out)
        c = QChar(lowest[c.unicode()]);
    return out;
}

// pdftotext -layout of the file, UTF-8.
inline QString PDF文本(const QString& pdftotext, const QString& path)
{
    return 运行工具(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

// Checks the text of a PDF (pdftotext -layout) against the document it was made from:
// title, date, location line, each caption row above its value row, page footers that
// count right, and the area's text whole and in order across the page breaks.
inline void 核对PDF文本(const QString& text, const 打印稿& d, int pages)
{
    QStringList pageTexts = text.split(u'\f');
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QCOMPARE(pageTexts.size(), pages);
    QString body; // every page without its footer
    for (int i = 0; i < pages; ++i) {
        QStringList lines = pageTexts[i].split(u'\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().trimmed(), 按字形(页脚(i + 1, pages)));
        lines.removeLast();
        body += lines.join(u'\n') + u'\n';
    }
    const QStringList lines = body.split(u'\n');
    QCOMPARE(lines.value(0).trimmed(), 按字形(d.标题));
    QCOMPARE(lines.value(1).trimmed(), 按字形(d.日期));
    QVERIFY2(lines.value(1).indexOf(按字形(d.日期)) > lines.value(2).size() / 2, "the date stands on the right");
    QCOMPARE(lines.value(2).trimmed(), 按字形(d.地块));
    int at = 3;
    if (!d.坐标.isEmpty())
        QCOMPARE(无空白(lines.value(at++)), 按字形(无空白(d.坐标)));

    // Each caption row is followed by its value row, in the form's order.
    for (const auto& row : d.表格) {
        QStringList captions, values;
        for (const 打印单元& cell : row) {
            captions << 按字形(cell.标题);
            values << 按字形(cell.值);
        }
        int found = -1;
        for (int i = at; i < lines.size() && found < 0; ++i)
            if (无空白(lines[i]) == captions.join(QString()))
                found = i;
        QVERIFY2(found >= 0, qPrintable(captions.join(u' ')));
        int next = found + 1;
        while (next < lines.size() && lines[next].trimmed().isEmpty())
            ++next;
        QCOMPARE(词(lines.value(next)), values);
        at = next + 1;
    }

    // The area's text after the table: every non-empty line, whole and in order, and
    // nothing but them (white space aside, which the text extraction does not keep).
    QString expected;
    for (const QString& line : d.正文) {
        if (line.trimmed().isEmpty())
            continue;
        QVERIFY2(无空白(body).contains(按字形(无空白(line))), qPrintable(line));
        expected += 按字形(无空白(line));
    }
    const QString rest = 无空白(lines.mid(at).join(u'\n'));
    qsizetype same = 0;
    while (same < rest.size() && same < expected.size() && rest[same] == expected[same])
        ++same;
    QVERIFY2(rest == expected, qPrintable(QStringLiteral("from character %1 the PDF has \"%2\" where \"%3\" belongs")
                                              .arg(same)
                                              .arg(rest.mid(same, 30), expected.mid(same, 30))));
}

// The fonts embedded in the PDF as subsets, read from the file itself: Qt names each
// embedded font "Q" and five letters, "+", its name (pdffonts reads the subset mark from the
// base font's name, which Qt leaves bare) and writes its glyphs as a FontFile2 stream; a
// whole CJK face would take megabytes. -1 for a file that is not such a PDF.
inline qsizetype 嵌入字体数(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(file.readAll());
    if (pdf.size() >= 2'000'000)
        return -1;
    const qsizetype named = pdf.count(QRegularExpression(QStringLiteral("/FontName /Q[A-Z]{5}\\+")));
    const qsizetype files = pdf.count(QRegularExpression(QStringLiteral("/FontFile2 \\d+ 0 R")));
    return named == files ? named : -1;
}

// Every font of the PDF embedded, the CJK face among them, each as a subset.
inline void 核对字体(const QString& pdffonts, const QString& path)
{
    const QString out = 运行工具(pdffonts, {path});
    QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(rows.size() >= 3, qPrintable(out)); // the heading, a rule, at least one font
    rows = rows.mid(2);
    bool cjk = false;
    for (const QString& row : rows) {
        const QStringList cols = 词(row);
        // name, type (words), encoding, emb, sub, uni, object number, generation
        QVERIFY2(cols.size() >= 7, qPrintable(row));
        QCOMPARE(cols[cols.size() - 5], QStringLiteral("yes"));
        if (row.contains(QStringLiteral("CID"))
            && (row.contains(QStringLiteral("CJK")) || row.contains(QStringLiteral("Sim")) || row.contains(QStringLiteral("Hei"))))
            cjk = true;
    }
    QVERIFY2(cjk, qPrintable(out));
    QCOMPARE(嵌入字体数(path), static_cast<qsizetype>(rows.size()));
}
