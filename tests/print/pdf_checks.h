#pragma once
// What the tests of paper share: the usual body of a test's document (the start values'
// recommendation), and a PDF that a test made, read back: its text and its fonts through
// poppler-utils (pdftotext, pdffonts) where the tests run on Linux, and the checks that they
// hold what the document put on paper, with no character folded (support/printed_text.h).
// The print layout's tests, the window's paper commands and tarvo-batch's cards use them.

#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "support/printed_text.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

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

// pdftotext -layout of the file, UTF-8.
inline QString PDF文本(const QString& pdftotext, const QString& path)
{
    return 运行工具(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
}

// Checks the text of a PDF (pdftotext -layout) against the document it was made from: the
// date stands right of the title's start, and page by page the PDF gives back exactly what
// the document draws (support/printed_text.h), no character folded.
inline void 核对PDF文本(const QString& text, const 打印稿& d, int pages)
{
    QStringList pageTexts = text.split(u'\f');
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QCOMPARE(pageTexts.size(), pages);
    const QStringList lines = pageTexts.value(0).split(u'\n');
    QCOMPARE(lines.value(0).trimmed(), d.标题);
    QCOMPARE(lines.value(1).trimmed(), d.日期);
    QVERIFY2(lines.value(1).indexOf(d.日期) > lines.value(0).indexOf(d.标题), "the date stands on the right");
    std::vector<QStringList> perPage;
    for (const QString& page : pageTexts)
        perPage.push_back({page});
    核对文字(perPage, {d}, "pdftotext");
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
