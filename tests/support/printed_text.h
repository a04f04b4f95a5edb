#pragma once
// What a print document (print/document.h) draws on paper, and the check of a PDF's text
// against it: white space aside (a reader's line breaks and column gaps are not the
// document's), with no character folded.

#include "print/document.h"

#include <QString>
#include <QStringList>
#include <QTest>

#include <vector>

inline QString 紧(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

// What the document draws, in the order it draws it, the page's first and last lines (the
// continuation line, the footer) aside.
inline QStringList 所画(const 打印稿& d)
{
    QStringList out{d.标题, d.日期, d.改动};
    if (d.是推荐()) {
        out << d.样品 << d.地块 << d.坐标;
        for (const std::vector<打印单元>& row : d.表格) {
            for (const 打印单元& c : row)
                out << c.标题;
            for (const 打印单元& c : row)
                out << c.值;
        }
        if (d.平衡) {
            out << d.平衡->标题;
            for (QStringView l : 平衡图例)
                out << l.toString();
            for (const 养分柱& b : d.平衡->养分)
                out << b.养分 << b.标注;
        }
        if (d.用量) {
            out << d.用量->标题 << 用量表头[0].toString();
            for (const 用量行& r : d.用量->行)
                out << r.肥料;
            out << 用量表头[1].toString();
            for (const 用量行& r : d.用量->行)
                out << r.每公顷;
            out << 用量表头[2].toString();
            for (const 用量行& r : d.用量->行)
                out << r.本地块;
        } else {
            out << d.无用量;
        }
    }
    out << d.正文;
    return out;
}

// Checks the text of a file of `documents`, page by page: each document's first page
// begins with its title, every later page of it with its continuation line, every page
// ends with its footer, which counts the pages of its document, and between them the pages
// give back exactly what the documents draw, in order, each once. `pages` holds each
// page's texts in the order read.
inline void 核对文字(const std::vector<QStringList>& pages, const std::vector<打印稿>& documents, const char* reader)
{
    using namespace Qt::StringLiterals;
    size_t page = 0;
    for (size_t k = 0; k < documents.size(); ++k) {
        const 打印稿& d = documents[k];
        const QString continuation = 紧(续页标题(d, k, documents.size()));
        // The document's pages: its first, and those that continue it.
        const size_t start = page;
        size_t end = start + 1;
        while (end < pages.size() && 紧(pages[end].join(QString())).startsWith(continuation))
            ++end;
        QString body;
        for (bool first = true; page < end && page < pages.size(); ++page, first = false) {
            QString text = 紧(pages[page].join(QString()));
            if (!first)
                text.remove(0, continuation.size());
            const QString footer = 紧(页脚(static_cast<int>(page - start) + 1, static_cast<int>(end - start)));
            QVERIFY2(text.endsWith(footer), qPrintable(u"%1, page %2 ends: %3"_s.arg(QLatin1StringView(reader)).arg(page + 1).arg(text.right(40))));
            text.chop(footer.size());
            body += text;
        }
        const QString want = 紧(所画(d).join(QString()));
        qsizetype same = 0;
        while (same < body.size() && same < want.size() && body[same] == want[same])
            ++same;
        QVERIFY2(body == want, qPrintable(u"%1, document %2 from character %3: \"%4\" where \"%5\" belongs"_s.arg(
                                   QLatin1StringView(reader)).arg(k + 1).arg(same).arg(body.mid(same, 20), want.mid(same, 20))));
    }
    QCOMPARE(page, pages.size());
}
