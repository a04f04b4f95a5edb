#pragma once
// Lays a 打印稿 out on paper: the title, the tables with a 0.5 pt rule round every cell, the
// balance chart (balance_chart.h), the information area's text wrapped at the page width,
// each line drawn once, and the footer "第 N 页，共 M 页" at the bottom of every page. The
// body text is 宋体 12 pt at the font's own line spacing; a document that needs fewer pages
// when set tighter is set at the loosest setting that needs as few pages as the tightest:
// its lines closer (down to 1.2 em), then its text smaller (down to 10.5 pt), the tables and
// the chart with it. A page after a document's first begins with
// its continuation line (document.h). The same layout serves the printer (its pages
// recorded, page_record.h, and painted) and the PDF file (our own writer, pdf_writer.h).
// Several documents may share one file (tarvo-batch's cards): each starts on a new page,
// and its footers count its own pages. A file's documents are made, laid out and their
// pages' content deflated side by side on worker threads, and written in order by the
// caller's thread into the file as they come: a file of many needs about what one card's
// work spread over the processors takes, and the memory of a few cards.

#include "print/document.h"
#include "shell/native_file.h"

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <cstddef>
#include <functional>

#include <optional>

class QPagedPaintDevice;

// The documents of one file, made by 稿(0) … 稿(份数 - 1) when they are laid out, so that
// a file of many needs only what makes them; each is made once. 稿 is called from several
// threads at once, in no set order: it must only read what it shares.
struct 稿件 {
    size_t 份数 = 0;
    std::function<打印稿(size_t)> 稿;
};

// A4 portrait with margins of 20 mm on every side.
QPageLayout A4版式();
void 设A4(QPagedPaintDevice& device);

// Paints the document on the device's pages, with the device's page layout as it is set.
// False when the device cannot be painted on (no printer, a file that cannot be written).
// One document is the case of a file of one.
bool 印出(const 稿件& documents, QPagedPaintDevice& device);
bool 印出(const 打印稿& document, QPagedPaintDevice& device);

// The documents as the bytes of a PDF file (A4 unless `page` says otherwise, the CJK fonts
// embedded as subsets), each from a new page; nothing when they cannot be painted. Its text
// copies as drawn (pdf_text.h); the file's title is 文件标题, its creator the program and
// its version, its creation date the first document's date, so that the same documents
// give the same bytes.
std::optional<QByteArray> PDF内容(const 稿件& documents, const QPageLayout& page = A4版式());

// Writes the documents as a PDF file, the same bytes as PDF内容 gives: its pages go to a
// temporary file as they are made, which then replaces the file durably
// (shell/native_file.h): on failure the old file of that name stays and no other file is
// left behind. Gives what failed, where and why, in Chinese, when the file could not be
// written. What 稿 throws goes on to the caller, the temporary file removed.
// 可写PDF only tries: whether a PDF of that name could be made (a temporary file in its
// folder, removed at once), and why not, as 写PDF would say.
std::optional<QString> 写PDF(const 稿件& documents, const QString& path, const QPageLayout& page = A4版式());
std::optional<QString> 写PDF(const 打印稿& document, const QString& path, const QPageLayout& page = A4版式());
std::optional<QString> 可写PDF(const QString& path);

// How many threads lay out the documents of a file beside the one that writes it: by
// default one for each further processor that the process may use, at most seven (none for
// a file of one document). 设排版线程数 puts a number in place for every later file
// (nullopt: the default again) and gives the one that was in place; with 0 the documents
// are laid out on the writing thread, one after the other. The file is the same whatever
// the number.
std::optional<unsigned> 设排版线程数(std::optional<unsigned> threads);

// What writing alone costs, the floor that bench/bench_print holds a file of documents
// against: the documents laid out and recorded once, then their pages written `count`
// times in turn into a PDF file at path as 写PDF writes one (each page's content made and
// deflated on the same threads, the fonts at the end).
std::optional<QString> 重画PDF(const 稿件& documents, size_t count, const QString& path);

// 写PDF with its temporary file named as `naming` says (the batch's), the file's failure
// thrown (替换失败) and one of the painting false.
bool 写出PDF(const 稿件& documents, const QString& path, const QPageLayout& page, std::optional<临时名式> naming);
