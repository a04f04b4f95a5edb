#pragma once
// Our PDF files, written page by page as their pages come, never held whole.
//
// A page's content stream is made from its record (page_record.h) on any thread and
// deflated there, so that the pages of a file of cards are made side by side and only
// written in order (页内容之, then PDF写手::加页). Its text is in the faces' own glyph
// numbers, a run of glyphs to a TJ array that places each glyph where the layout put it
// (its advance by the width that the font gives it, the character spacing set to the run's
// most common remainder, a number before each glyph that it leaves); each face is a Type 0
// font whose encoding maps those numbers to the glyphs of its embedded subset, with those
// widths. The subsets are Qt's: when the last page is written, Qt's PDF writer draws every
// glyph that the file used, face by face, into a file of its own, and its font program and
// descriptor are taken over (PDF写手::完成). Each font's ToUnicode map names the characters
// that its glyphs were drawn for (pdf_text.h), so that the text copies as it was drawn.
//
// The file: "%PDF-1.4", the document information (1), the catalog (2), the page tree (3,
// written last) and the resources that every page shares (4, written last); each page and
// its content stream as it comes; the fonts; one cross-reference section and the trailer.
// The same pages and information give the same bytes.

#include "print/page_record.h"
#include "print/pdf_text.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// Where a page's records are drawn: the painter's origin (the top left corner inside the
// margins) and the scale of the device's pixels, as Qt's PDF writer maps them.
struct PDF页版式 {
    QPageLayout 版式;
    int 分辨率 = 1200; // device pixels per inch
    QRectF 全页点() const;
};

// A page ready to be written: its content stream deflated, and what it drew with which face.
struct 页内容 {
    QByteArray 流;
    struct 用字 {
        int 字面;                                       // a face's number (text_block.h)
        std::vector<std::pair<quint32, quint16>> 字形; // its glyphs, each once, with its width
        std::vector<std::pair<quint32, char32_t>> 字;   // the characters they drew
    };
    std::vector<用字> 字面;
};

// Makes the content of a page. On any thread.
页内容 页内容之(const 页录& page, const PDF页版式& layout);

class PDF写手 {
public:
    // The file's head goes to out at once; 失败() tells when a write to out failed.
    PDF写手(QIODevice& out, const PDF页版式& layout, const QString& title, const QString& creator, QDate date);

    void 加页(const 页内容& page);
    // The fonts, the page tree and the cross-reference table; `faces` gives the fonts of
    // the faces that the pages used, on this thread. False when a face has none or a write
    // failed.
    bool 完成(字面解析& faces);
    bool 失败() const { return 失败_; }

private:
    int 新对象();
    void 对象起(int n);
    void 写(QByteArrayView bytes);
    void 写流对象(int n, const QByteArray& dict, const QByteArray& data);
    bool 写字体(const QRawFont& font, const 字体用字& used, int object);

    QIODevice& out_;
    PDF页版式 layout_;
    qint64 位置_ = 0;
    std::vector<qint64> 对象位置_{0}; // by object number; object 0 is the free list's head
    std::vector<int> 页_;
    struct 面 {
        std::vector<int> 号; // the face's numbers (one for each size it was drawn at)
        字体用字 用;
    };
    std::map<QByteArray, 面> 面_; // by the font's resource name
    bool 失败_ = false;
};
