/*
 * Turns a page's recorded painter commands into PDF operators and writes the pages out as one
 * file. 页内容之 replays the commands into a 内容 object, which appends to a buffer, leaves out settings
 * already in force, then deflates the buffer and lists the glyphs used. PDF写手 numbers objects and
 * writes them in sequence: the constructor writes 1 and 2 and reserves 3 and 4, 加页 follows for
 * each page, and 完成 comes last, embedding the fonts and closing the file. Everything goes out
 * through 写, whose running byte count supplies the cross-reference offsets.
 */
#include "print/pdf_writer.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <new>
#include <tuple>
#include <unordered_map>

namespace {

// A number as our files write it: an integer without a point, else up to six decimals,
// trailing zeros dropped; the same digits on every machine. A glyph's place, a multiple of
// 1/64, is written exactly.
void 数(QByteArray& out, double v)
{
    char buf[64];
    char* end = buf;
    // Multiples of 1/64 go through integers, so no rounding of the library's can show in the
    // digits. The bound of 1e15 keeps the cast to long long in range.
    const double sixtyFourths = v * 64;
    if (const double n = std::round(sixtyFourths); std::abs(sixtyFourths - n) < 1e-7 && std::abs(n) < 1e15) {
        auto q = static_cast<long long>(n);
        // The sign goes out first so that quotient and remainder are both positive: -0.5 gives q =
        // 32, written as "-", "0" and ".5". A value that rounds to zero gets no sign.
        if (q < 0) {
            *end++ = '-';
            q = -q;
        }
        end = std::to_chars(end, buf + sizeof buf, q / 64).ptr;
        // 1/64 is 15625 millionths, so six decimals hold any such fraction. For 2.75, q is 176:
        // the quotient is 2, the remainder 48 gives 750000, and the loop writes 7 and 5 and stops
        // at zero. Zeros after the point are kept, as in .015625.
        if (long long fraction = (q % 64) * 15625; fraction != 0) { // millionths
            *end++ = '.';
            for (long long unit = 100000; unit > 0 && fraction != 0; unit /= 10) {
                *end++ = static_cast<char>('0' + fraction / unit);
                fraction %= unit;
            }
        }
    } else {
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr;
        // Fixed format with six decimals has a point, which stops this loop before the integer
        // digits. 0.1 comes as 0.100000 and is cut to 0.1; 3.0000001 comes as 3.000000 and loses
        // its point too.
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    out.append(buf, end - buf);
    // The space lets callers append another operand or the operator directly.
    out += ' ';
}

void 整(QByteArray& out, qint64 n)
{
    // A qint64 needs at most 20 characters with its sign. Unlike 数, no space follows; callers add
    // what they need.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr - buf);
}

void 四位(QByteArray& out, uint value)
{
    // The highest four bits go first, and anything above 16 bits is dropped: 300 is 0x12C and
    // gives 012C.
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

// A place on the grid of 1/64 device pixel that Qt places glyphs on.
double 格点(double v) { return std::floor(v * 64 + 0.5) / 64; }

// A text string of the document information: UTF-16 after its mark, the parentheses and
// the backslash escaped.
QByteArray 文本串(QStringView text)
{
    QByteArray out("(\xfe\xff");
    for (const QChar c : text)
        for (const char byte : {static_cast<char>(c.unicode() >> 8), static_cast<char>(c.unicode() & 0xff)}) {
            // The check is on bytes, not characters, since either half of a UTF-16 unit can equal
            // a delimiter: 小 is U+5C0F, whose high byte is the backslash.
            if (byte == '(' || byte == ')' || byte == '\\')
                out += '\\';
            out += byte;
        }
    return out + ')';
}

// Deflated as zlib's default level does; zlib fails only for want of memory.
QByteArray 压缩(const QByteArray& data)
{
    // compressBound is the worst case, so the output cannot run out of room. size goes in as the
    // capacity and comes back as the length used, which the truncation below needs.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

// The colour of a pen or a brush, for a fill ("rg", "g") or a stroke ("RG", "G").
void 颜色(QByteArray& out, const QColor& c, bool stroke)
{
    // Equal components take the grey operator with one operand; (51, 51, 51) gives "0.2 g". The
    // alpha of the colour is not written.
    if (c.red() == c.green() && c.green() == c.blue()) {
        数(out, c.red() / 255.0);
        out += stroke ? "G\n" : "g\n";
    } else {
        数(out, c.red() / 255.0);
        数(out, c.green() / 255.0);
        数(out, c.blue() / 255.0);
        out += stroke ? "RG\n" : "rg\n";
    }
}

// A page's content: the painter's state as the record sets it, and what of it the content
// has set already (the PDF's graphics state, saved and restored with it).
class 内容 {
public:
    explicit 内容(const PDF页版式& layout)
    {
        out_.reserve(64 * 1024);
        // Device pixels inside the margins, y down, as Qt's PDF writer maps its pages.
        const double scale = 72.0 / layout.分辨率;
        // The matrix puts device point (0, 0) at the top left corner inside the margins and turns
        // y downwards. At 1200 pixels to the inch the scale is 0.06, so a top margin of 600 pixels
        // starts 36 points below the page's top edge.
        const QRect inside = layout.版式.paintRectPixels(layout.分辨率);
        for (const double v : {scale, 0.0, 0.0, -scale, scale * inside.left(), layout.全页点().height() - scale * inside.top()})
            数(out_, v);
        out_ += "cm\n";
    }

    // Commands must come in the order of the record. A pen or brush is only remembered here; its
    // operators are written when something is drawn with it. A 描令 brings its own pen and leaves 笔_
    // as it was.
    void 做(const 页录::令& command)
    {
        // The painter's pen and brush are saved and restored with the PDF's state.
        if (std::holds_alternative<页录::存令>(command)) {
            // 态_ has to go on the stack with the pen and brush: after Q the reader is back at the
            // values it had at q, and comparing against newer ones would leave out operators that
            // are needed.
            栈_.push_back({态_, 笔_, 刷_});
            out_ += "q\n";
        } else if (std::holds_alternative<页录::复令>(command)) {
            // A restore without a save is ignored, since a Q without its q is an error in a
            // content stream.
            if (!栈_.empty()) {
                std::tie(态_, 笔_, 刷_) = 栈_.back();
                栈_.pop_back();
                out_ += "Q\n";
            }
        } else if (const auto* pen = std::get_if<QPen>(&command)) {
            笔_ = *pen;
        } else if (const auto* brush = std::get_if<QBrush>(&command)) {
            刷_ = *brush;
        } else if (const auto* rect = std::get_if<QRectF>(&command)) {
            矩形(*rect);
        } else if (const auto* stroke = std::get_if<页录::描令>(&command)) {
            描(stroke->路径, stroke->笔);
        } else if (const auto* text = std::get_if<页录::字令>(&command)) {
            // All runs of the line share one origin; the positions inside a run are relative to
            // it.
            for (const 字形段& piece : (*text->行)[static_cast<size_t>(text->第)].段)
                字(piece, text->位);
        }
    }

    页内容 完()
    {
        // Moves the collected lists out, so the object is finished after this call.
        页内容 page;
        page.流 = 压缩(out_);
        for (auto& [number, used] : 用_) {
            // A character is noted each time it is drawn, so duplicates go here. Sorting these
            // pairs, and the faces below, removes the unspecified order of the hash map from the
            // result, which keeps the output the same from run to run.
            std::sort(used.字.begin(), used.字.end());
            used.字.erase(std::unique(used.字.begin(), used.字.end()), used.字.end());
            page.字面.push_back({number, std::move(used.宽), std::move(used.字)});
        }
        std::sort(page.字面.begin(), page.字面.end(), [](const auto& a, const auto& b) { return a.字面 < b.字面; });
        return page;
    }

private:
    // What the content has set so far. The defaults are the state a PDF page begins with (black,
    // width 1, butt caps, mitred joins, no character spacing), so a first drawing that uses them
    // needs no operators.
    struct 态 {
        QColor 填 = Qt::black, 线 = Qt::black;
        double 线宽 = 1;
        int 端 = 0, 接 = 0;
        double 字距 = 0; // the character spacing (Tc), which text objects share
    };

    void 填色(const QColor& c)
    {
        // Written only on a change; 态_ must be updated together with the output, or later
        // comparisons are made against a colour the reader does not have.
        if (态_.填 != c) {
            颜色(out_, c, false);
            态_.填 = c;
        }
    }
    void 线型(const QPen& pen)
    {
        if (态_.线 != pen.color()) {
            颜色(out_, pen.color(), true);
            态_.线 = pen.color();
        }
        const double width = pen.widthF();
        if (态_.线宽 != width) {
            数(out_, width);
            out_ += "w\n";
            态_.线宽 = width;
        }
        // PDF numbers the caps 0 butt, 1 round and 2 square.
        const int cap = pen.capStyle() == Qt::SquareCap ? 2 : pen.capStyle() == Qt::RoundCap ? 1 : 0;
        if (态_.端 != cap) {
            整(out_, cap);
            out_ += " J\n";
            态_.端 = cap;
        }
        // PDF numbers the joins 0 mitre, 1 round and 2 bevel; Qt's other join styles become a
        // mitre.
        const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
        if (态_.接 != join) {
            整(out_, join);
            out_ += " j\n";
            态_.接 = join;
        }
    }

    void 矩形(const QRectF& r)
    {
        // Only a solid brush counts as a fill; with another brush the rectangle is at most
        // outlined.
        const bool fill = 刷_.style() == Qt::SolidPattern;
        const bool stroke = 笔_.style() != Qt::NoPen;
        if (!fill && !stroke)
            return;
        if (fill)
            填色(刷_.color());
        if (stroke)
            线型(笔_);
        for (const double v : {r.x(), r.y(), r.width(), r.height()})
            数(out_, v);
        // Fill and stroke share one operator because painting ends the path; B fills first, so the
        // outline lies on top.
        out_ += fill && stroke ? "re B\n" : fill ? "re f\n" : "re S\n";
    }

    void 描(const QPainterPath& path, const QPen& pen)
    {
        if (pen.style() == Qt::NoPen || path.isEmpty())
            return;
        线型(pen);
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            数(out_, e.x);
            数(out_, e.y);
            if (e.type == QPainterPath::MoveToElement) {
                out_ += "m\n";
            } else if (e.type == QPainterPath::LineToElement) {
                // Qt keeps a cubic curve as three elements: the first control point, then the
                // second and the end point as data elements. The first was written above, so two
                // more make the six operands of c, and i then skips them.
                out_ += "l\n";
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
                for (int k = 1; k <= 2; ++k) {
                    数(out_, path.elementAt(i + k).x);
                    数(out_, path.elementAt(i + k).y);
                }
                out_ += "c\n";
                i += 2;
            }
        }
        out_ += "S\n";
    }

    const 字面资料& 资料(int number)
    {
        // Each 内容 has its own cache, so pages made on different threads share none. The reference
        // handed out stays valid when later faces are added, since an unordered_map does not move
        // its elements.
        const auto [it, fresh] = 资料_.try_emplace(number);
        if (fresh)
            it->second = 字面资料之(number);
        return it->second;
    }

    // A run of glyphs in the pen's colour, each at its place (on Qt's grid of 1/64 pixel):
    // a text object with the text matrix flipped back upright at the first glyph, then one
    // TJ array. A glyph advances by its width at the run's size and the character spacing,
    // which is the run's most common remainder; a glyph that the spacing does not bring to
    // its place has the rest before it. A run that leaves its baseline has a move before
    // each glyph.
    void 字(const 字形段& piece, QPointF at)
    {
        // The shorter of the two lists decides, so neither is read past its end.
        const qsizetype count = std::min(piece.字形.size(), piece.位置.size());
        if (笔_.style() == Qt::NoPen || count == 0)
            return;
        const 字面资料& face = 资料(piece.字面);
        const double size = face.像素;
        std::vector<QPointF> places(static_cast<size_t>(count));
        // The TJ form needs a width for each glyph to work out the advances, and a positive size
        // to divide by. Without these, or when the baseline changes, the run is written with one
        // move per glyph.
        bool level = static_cast<qsizetype>(piece.宽.size()) >= count && size > 0;
        for (qsizetype i = 0; i < count; ++i) {
            // The sum is rounded, not the offset alone, so an error does not build up along the
            // run and each place is a number that 数 writes exactly.
            places[static_cast<size_t>(i)] = QPointF(格点(at.x() + piece.位置[i].x()), 格点(at.y() + piece.位置[i].y()));
            level = level && places[static_cast<size_t>(i)].y() == places.front().y();
        }
        // What each glyph's advance leaves to its next's place.
        std::vector<double> rest;
        // A run of one glyph has no remainder, so it keeps the spacing in force and writes no Tc.
        double spacing = 态_.字距;
        if (level) {
            rest.reserve(static_cast<size_t>(count));
            std::vector<std::pair<double, int>> seen;
            for (qsizetype i = 0; i + 1 < count; ++i) {
                // At size 40 a glyph 500 wide advances 20 pixels; if the next one stands 21 pixels
                // on, the remainder is 1.
                const double r = places[static_cast<size_t>(i) + 1].x() - places[static_cast<size_t>(i)].x()
                                 - piece.宽[static_cast<size_t>(i)] * size / 1000;
                rest.push_back(r);
                // Equal remainders can differ in their last bits after the product with the width,
                // hence the tolerance.
                auto it = std::find_if(seen.begin(), seen.end(), [r](const auto& s) { return std::abs(s.first - r) < 1e-9; });
                if (it == seen.end())
                    seen.emplace_back(r, 1);
                else
                    ++it->second;
            }
            // Of several remainders that are equally common the one seen first wins, so the choice
            // depends on the run alone.
            const auto most = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            if (most != seen.end())
                spacing = most->first;
        }

        填色(笔_.color());
        // A run with a move per glyph leaves Tc alone: Td counts from the start of the last line,
        // not from where the last glyph ended, so spacing does not affect it.
        if (level && std::abs(spacing - 态_.字距) > 1e-9) {
            数(out_, spacing);
            out_ += "Tc\n";
            态_.字距 = spacing;
        }
        // Bold is made by stroking the outlines as well as filling them. Stroke colour, width and
        // text mode are set between q and Q, so 态_ need not know of them. Fill colour and Tc must
        // stay before the q, since 态_ records them and Q would undo them.
        if (face.加粗) {
            out_ += "q\n";
            颜色(out_, 笔_.color(), true);
            数(out_, face.线宽 / 2);
            out_ += "w\n";
        }
        out_ += "BT\n/";
        out_ += face.名;
        out_ += ' ';
        // The size is in device pixels, since the matrix at the head of the page already scales to
        // points.
        数(out_, size);
        out_ += "Tf\n";
        if (face.加粗)
            out_ += "2 Tr\n";
        用& used = 用_[piece.字面];
        if (used.字形.empty())
            used.字形.resize(1024); // a bit for each of 65,536 glyphs
        for (qsizetype i = 0; i < count; ++i) {
            // Cut to 16 bits, as 四位 does in the content, so that the index stays inside the bit
            // set. Glyph 130 is bit 2 of word 2. The first drawing of a glyph settles its width; a
            // missing width counts as 0.
            const quint32 g = piece.字形[i] & 0xFFFF;
            if (!(used.字形[g / 64] >> (g % 64) & 1)) {
                used.字形[g / 64] |= quint64{1} << (g % 64);
                used.宽.emplace_back(g, static_cast<size_t>(i) < piece.宽.size() ? piece.宽[static_cast<size_t>(i)] : 0);
            }
        }
        used.字.insert(used.字.end(), piece.字.begin(), piece.字.end());
        if (level) {
            out_ += "1 0 0 -1 ";
            数(out_, places.front().x());
            数(out_, places.front().y());
            out_ += "Tm\n[<";
            for (qsizetype i = 0; i < count; ++i) {
                if (i > 0) {
                    // Thousandths of the size, taken from the advance.
                    const double left = (spacing - rest[static_cast<size_t>(i) - 1]) * 1000 / size;
                    // Anything smaller would be written as 0 in six decimals.
                    if (std::abs(left) >= 5e-7) {
                        out_ += "> ";
                        数(out_, left);
                        out_ += '<';
                    }
                }
                四位(out_, piece.字形[i]);
            }
            out_ += ">] TJ\n";
        } else {
            out_ += "1 0 0 -1 0 0 Tm\n";
            // Td moves from the last line start, here the previous glyph's place, beginning at the
            // origin. The text matrix turns y upwards, so the difference is taken the other way
            // round: from y 100 to y 110 the move is -10.
            double lastX = 0, lastY = 0;
            for (qsizetype i = 0; i < count; ++i) {
                const QPointF p = places[static_cast<size_t>(i)];
                数(out_, p.x() - lastX);
                数(out_, lastY - p.y());
                out_ += "Td <";
                四位(out_, piece.字形[i]);
                out_ += "> Tj\n";
                lastX = p.x();
                lastY = p.y();
            }
        }
        out_ += "ET\n";
        if (face.加粗)
            out_ += "Q\n"; // the stroke as it was; the fill was set before the q
    }

    QByteArray out_;
    QPen 笔_;
    QBrush 刷_;
    态 态_;
    std::vector<std::tuple<态, QPen, QBrush>> 栈_;
    std::unordered_map<int, 字面资料> 资料_;
    struct 用 {
        std::vector<quint64> 字形; // the glyphs drawn, a bit each
        std::vector<std::pair<quint32, quint16>> 宽; // each once, with its width
        std::vector<std::pair<quint32, char32_t>> 字;
    };
    std::unordered_map<int, 用> 用_; // by the face's number
};

// The objects of a PDF that Qt wrote, read by its cross-reference table: what the fonts of
// a file of its own are taken from.
class Qt文件 {
public:
    // Keeps a reference to the bytes, which must outlive this object. If the table cannot be found
    // the list of objects stays empty, and 取 returns nothing for any number.
    explicit Qt文件(const QByteArray& bytes) : b_(bytes)
    {
        const qsizetype sx = b_.lastIndexOf("startxref");
        if (sx < 0)
            return;
        qsizetype at = sx + 9;
        const std::optional<qsizetype> xref = 数于(at);
        if (!xref || !b_.mid(*xref).startsWith("xref"))
            return;
        at = *xref + 4;
        for (;;) {
            // Each section starts with its first object number and its count. The word "trailer"
            // yields no number and ends the loop; the probe keeps at unmoved until both numbers
            // are read.
            qsizetype probe = at;
            const std::optional<qsizetype> first = 数于(probe), count = 数于(probe);
            if (!first || !count)
                break;
            at = probe;
            while (at < b_.size() && (b_[at] == '\r' || b_[at] == '\n' || b_[at] == ' '))
                ++at;
            for (qsizetype i = 0; i < *count && at + 20 <= b_.size(); ++i, at += 20) {
                qsizetype p = at;
                const std::optional<qsizetype> offset = 数于(p);
                // An entry is exactly 20 bytes: ten digits of offset, a space, five of generation,
                // a space, the letter at index 17 and two bytes of line end. Only entries marked n
                // are in use.
                if (b_[at + 17] == 'n' && offset && *offset < b_.size())
                    对象_[static_cast<int>(*first + i)] = *offset;
            }
        }
    }

    // Object n whole, "N 0 obj" to "endobj", its stream's data skipped by its length.
    struct 对象 {
        QByteArray 字典; // after "obj", before "stream" or "endobj"
        QByteArray 流;   // with "stream\n" and "\nendstream", as written
    };
    std::optional<对象> 取(int n) const
    {
        const auto it = 对象_.find(n);
        if (it == 对象_.end())
            return std::nullopt;
        const qsizetype start = b_.indexOf("obj", it->second);
        if (start < 0)
            return std::nullopt;
        const qsizetype body = start + 3;
        const qsizetype end = b_.indexOf("endobj", body);
        const qsizetype stream = b_.indexOf("stream", body);
        // An "endobj" before the next "stream" means that this object has no stream and the word
        // found belongs to a later one.
        if (stream < 0 || (end >= 0 && end < stream)) {
            if (end < 0)
                return std::nullopt;
            return 对象{b_.mid(body, end - body), {}};
        }
        对象 out{b_.mid(body, stream - body), {}};
        // The number after /Length is either the length or the object that holds it. If the
        // dictionary contains it followed by " 0 R", as in "/Length 12 0 R", object 12 is read for
        // the value.
        std::optional<qsizetype> length = 键数(out.字典, "/Length");
        if (length && out.字典.contains(QByteArray::number(*length) + " 0 R")) {
            const std::optional<对象> value = 取(static_cast<int>(*length));
            qsizetype p = 0;
            length = value ? 数于(value->字典, p) : std::nullopt;
        }
        qsizetype data = stream + 6;
        if (data < b_.size() && b_[data] == '\r')
            ++data;
        if (data < b_.size() && b_[data] == '\n')
            ++data;
        // Compressed data may contain any word, so its end is found by length; without a usable
        // length the object is given up.
        if (!length || data + *length > b_.size())
            return std::nullopt;
        const qsizetype tail = b_.indexOf("endstream", data + *length);
        if (tail < 0)
            return std::nullopt;
        out.流 = "stream\n" + b_.mid(data, *length) + "\nendstream";
        // The length of the data as it stands now, written directly.
        out.字典.replace(QByteArray("/Length ") + QByteArray::number(*length) + " 0 R",
                       QByteArray("/Length ") + QByteArray::number(*length));
        return out;
    }

    std::vector<int> 对象号() const
    {
        std::vector<int> out;
        for (const auto& [n, offset] : 对象_)
            out.push_back(n);
        // The hash map has no fixed order; sorting makes the search in 写字体 choose the same object
        // each time.
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::optional<qsizetype> 键数(const QByteArray& dict, const char* key)
    {
        const auto keyLength = static_cast<qsizetype>(qstrlen(key));
        qsizetype at = dict.indexOf(key);
        // The key must be followed by a blank, so that a search for /Length passes over /Length1.
        while (at >= 0 && at + keyLength < dict.size() && dict[at + keyLength] != ' ' && dict[at + keyLength] != '\n')
            at = dict.indexOf(key, at + 1);
        if (at < 0)
            return std::nullopt;
        at += keyLength;
        return 数于(dict, at);
    }

    // The objects that a dictionary refers to ("N 0 R"), in order.
    static std::vector<int> 所指(const QByteArray& dict)
    {
        std::vector<int> out;
        for (qsizetype at = dict.indexOf(" 0 R"); at >= 0; at = dict.indexOf(" 0 R", at + 4)) {
            qsizetype start = at;
            // Walks back over the digits before " 0 R": "[12 0 R 7 0 R]" gives 12 and 7. Repeated
            // references are kept, and only generation 0 is recognised.
            while (start > 0 && dict[start - 1] >= '0' && dict[start - 1] <= '9')
                --start;
            if (start < at)
                out.push_back(dict.mid(start, at - start).toInt());
        }
        return out;
    }

private:
    std::optional<qsizetype> 数于(qsizetype& at) const { return 数于(b_, at); }
    static std::optional<qsizetype> 数于(const QByteArray& b, qsizetype& at)
    {
        // Skips blanks, then reads at most fifteen digits, which 64 bits hold without overflow. at
        // ends up after the number; on failure it may still have moved past the blanks.
        while (at < b.size() && (b[at] == ' ' || b[at] == '\n' || b[at] == '\r'))
            ++at;
        qsizetype n = 0;
        const qsizetype start = at;
        while (at < b.size() && b[at] >= '0' && b[at] <= '9' && at - start < 15)
            n = n * 10 + (b[at++] - '0');
        if (at == start)
            return std::nullopt;
        return n;
    }

    const QByteArray& b_;
    std::unordered_map<int, qsizetype> 对象_;
};

// Every "N 0 R" of a dictionary renumbered.
QByteArray 改号(const QByteArray& dict, const std::unordered_map<int, int>& numbers)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = dict.indexOf(" 0 R"); at >= 0; at = dict.indexOf(" 0 R", at + 4)) {
        qsizetype start = at;
        while (start > 0 && dict[start - 1] >= '0' && dict[start - 1] <= '9')
            --start;
        if (start == at)
            continue;
        const auto it = numbers.find(dict.mid(start, at - start).toInt());
        if (it == numbers.end())
            continue;
        // Copies up to the old number and writes the new one; from then stands on " 0 R", which
        // goes out with the next piece. The search stays in the original text, so a new number is
        // not itself renumbered. With 5 mapped to 12, "/A 5 0 R /B 9 0 R" becomes "/A 12 0 R /B 9
        // 0 R".
        out += dict.mid(from, start - from);
        整(out, it->second);
        from = at;
    }
    return out + dict.mid(from);
}

// The CIDFont's /W array (nested arrays of widths) replaced by `widths`.
bool 换宽(QByteArray& dict, const QByteArray& widths)
{
    const qsizetype at = dict.indexOf("/W [");
    const qsizetype close = dict.lastIndexOf(">>");
    if (close < 0)
        return false;
    // Without an array the widths go in before the last ">>", inside the outermost dictionary.
    if (at < 0) {
        dict.insert(close, widths);
        return true;
    }
    int depth = 0;
    // Starts on the outer bracket, three characters after "/W [" begins, and counts depth, since
    // the inner lists close with the same bracket: in "[1 [500 600]]" only the last one brings the
    // depth to 0.
    for (qsizetype i = at + 3; i < dict.size(); ++i) {
        if (dict[i] == '[')
            ++depth;
        else if (dict[i] == ']' && --depth == 0) {
            // The line end goes too, because the caller's replacement brings its own.
            qsizetype end = i + 1;
            if (end < dict.size() && dict[end] == '\n')
                ++end;
            dict.replace(at, end - at, widths);
            return true;
        }
    }
    return false;
}

} // namespace

// The whole sheet with its margins, in points of 1/72 inch.
QRectF PDF页版式::全页点() const { return 版式.fullRectPoints(); }

页内容 页内容之(const 页录& page, const PDF页版式& layout)
{
    内容 content(layout);
    for (const 页录::令& command : page.令表())
        content.做(command);
    return content.完();
}

// The order of the 新对象 calls is fixed: it gives information, catalog, page tree and resources the
// numbers 1 to 4, which this file's dictionaries and trailer name literally.
PDF写手::PDF写手(QIODevice& out, const PDF页版式& layout, const QString& title, const QString& creator, QDate date)
    : out_(out), layout_(layout)
{
    // The four bytes above 127 in the comment line tell transfer programs that the file is binary.
    写("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // The document information, the catalog; the page tree and the resources come last.
    对象起(新对象());
    QByteArray info = "<<\n/Title " + 文本串(title) + "\n/Creator " + 文本串(creator) + "\n/Producer " + 文本串(creator);
    // The time is a fixed midnight, so the bytes depend on the given date alone; an invalid date
    // leaves the entry out.
    if (date.isValid())
        info += "\n/CreationDate (D:" + date.toString(Qt::ISODate).remove(u'-').toLatin1() + "000000Z)";
    写(info + "\n>>\nendobj\n");
    对象起(新对象());
    写("<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n");
    新对象(); // 3, the page tree
    新对象(); // 4, the resources
}

int PDF写手::新对象()
{
    // Reserves a number so that others can refer to it before the object is written; -1 stands
    // until 对象起 puts in the offset. The list starts with object 0, so the first number given is 1.
    对象位置_.push_back(-1);
    return static_cast<int>(对象位置_.size() - 1);
}

void PDF写手::对象起(int n)
{
    // Must come directly before the object's text, as the current position becomes its offset.
    对象位置_[static_cast<size_t>(n)] = 位置_;
    QByteArray head;
    整(head, n);
    写(head + " 0 obj\n");
}

void PDF写手::写(QByteArrayView bytes)
{
    // After one failed write nothing more goes to the device, but the position goes on counting.
    // Callers need not check each write; the flag is reported at the end.
    if (!失败_ && out_.write(bytes.data(), bytes.size()) != bytes.size())
        失败_ = true;
    位置_ += bytes.size();
}

void PDF写手::写流对象(int n, const QByteArray& dict, const QByteArray& data)
{
    对象起(n);
    // dict holds complete lines, each with its line end. The length counts the data alone, without
    // the line end put before "endstream".
    QByteArray head = "<<\n" + dict + "/Length ";
    整(head, data.size());
    写(head + "\n>>\nstream\n");
    写(data);
    写("\nendstream\nendobj\n");
}

void PDF写手::加页(const 页内容& page)
{
    // The content's number is taken early because the page dictionary, written first, refers to
    // it.
    const int n = 新对象(), content = 新对象();
    页_.push_back(n);
    对象起(n);
    const QRectF full = layout_.全页点();
    QByteArray dict = "<<\n/Type /Page\n/Parent 3 0 R\n/Resources 4 0 R\n/MediaBox [0 0 ";
    数(dict, full.width());
    数(dict, full.height());
    dict += "]\n/Contents ";
    整(dict, content);
    写(dict + " 0 R\n>>\nendobj\n");
    写流对象(content, "/Filter /FlateDecode\n", page.流);
    for (const 页内容::用字& used : page.字面) {
        // Merged by resource name, so a font drawn at several sizes, each with its own face
        // number, is embedded once with the glyphs of all pages.
        面& face = 面_[字面资料之(used.字面).名];
        if (std::find(face.号.begin(), face.号.end(), used.字面) == face.号.end())
            face.号.push_back(used.字面);
        for (const auto& [glyph, width] : used.字形)
            face.用.记形(glyph, width);
        for (const auto& [glyph, c] : used.字)
            face.用.记字(glyph, c);
    }
}

// Lets Qt draw the glyphs into a PDF in memory, copies the CIDFont and its dependents out of it,
// and adds our own encoding and ToUnicode map around them. object must be reserved beforehand.
// After false the file is incomplete and cannot be closed.
bool PDF写手::写字体(const QRawFont& font, const 字体用字& used, int object)
{
    // Qt's subset of the glyphs, drawn in their order after glyph 0, which it always holds:
    // the subset's glyph k is our k-th glyph.
    std::vector<quint32> glyphs;
    // The list starts at 1 because glyph 0 is left out. Glyphs 5 and 9 with widths 500 and 600
    // give "/W [1 [500 600 ]]", where 1 stands for glyph 5 and 2 for glyph 9.
    QByteArray widths = "/W [1 [";
    for (const auto& [g, width] : used.字形())
        if (g != 0) {
            glyphs.push_back(g);
            整(widths, width);
            widths += ' ';
        }
    widths += "]]\n";
    QByteArray side;
    {
        // The block ends painter, writer and buffer before side is read, since the cross-reference
        // table is there only once the PDF is finished.
        QBuffer buffer(&side);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        QGlyphRun run;
        run.setRawFont(font);
        const QList<quint32> indexes(glyphs.begin(), glyphs.end());
        // All glyphs are drawn on one spot: this page is thrown away and only the font embedded
        // for it matters.
        const QList<QPointF> positions(indexes.size(), QPointF(0, font.pixelSize()));
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        if (!painter.end())
            return false;
    }
    const Qt文件 qt(side);
    std::optional<Qt文件::对象> type0;
    // One font is drawn, so the first Type 0 object is the one wanted.
    for (const int n : qt.对象号())
        if (std::optional<Qt文件::对象> o = qt.取(n); o && o->字典.contains("/Subtype /Type0")) {
            type0 = std::move(o);
            break;
        }
    if (!type0)
        return false;
    // The descendant CIDFont and all that it refers to, renumbered into this file.
    const qsizetype descendants = type0->字典.indexOf("/DescendantFonts");
    const std::vector<int> refs = Qt文件::所指(type0->字典.mid(descendants));
    if (descendants < 0 || refs.empty())
        return false;
    // Serves both as the new numbers and as the mark of objects already taken, so shared or
    // circular references end. Everything is collected before writing, since a dictionary can
    // refer to an object that comes later and needs its new number.
    std::unordered_map<int, int> numbers;
    std::deque<int> todo{refs.front()};
    std::vector<std::pair<int, Qt文件::对象>> copied;
    while (!todo.empty()) {
        const int old = todo.front();
        todo.pop_front();
        if (numbers.count(old))
            continue;
        std::optional<Qt文件::对象> o = qt.取(old);
        if (!o)
            return false;
        numbers[old] = 新对象();
        for (const int r : Qt文件::所指(o->字典))
            todo.push_back(r);
        copied.emplace_back(old, std::move(*o));
    }
    for (auto& [old, o] : copied) {
        // The CIDFont takes the widths that the pages placed its glyphs by.
        if (old == refs.front() && !换宽(o.字典, widths))
            return false;
        对象起(numbers.at(old));
        写(改号(o.字典, numbers));
        if (!o.流.isEmpty())
            写(o.流 + '\n');
        写("endobj\n");
    }

    // The encoding: our glyph numbers to the subset's, in runs of consecutive glyphs.
    std::vector<std::pair<quint32, quint32>> runs; // first glyph, last glyph
    // The glyphs come in ascending order from a std::map, so neighbours join into runs: 5, 6, 7,
    // 12 become 5 to 7 and 12 to 12.
    for (const quint32 g : glyphs)
        if (!runs.empty() && runs.back().second + 1 == g)
            runs.back().second = g;
        else
            runs.emplace_back(g, g);
    QByteArray cmap = "%!PS-Adobe-3.0 Resource-CMap\n/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
                      "/CMapName /Tarvo-Glyphs def\n/CMapType 1 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Follows the order of the subset and must agree with the widths above: the run 5 to 7 takes 1
    // to 3, which leaves 4 for glyph 12.
    quint32 cid = 1;
    for (size_t i = 0; i < runs.size(); i += 100) {
        // The CMap format allows at most 100 ranges in one block.
        const size_t n = std::min<size_t>(100, runs.size() - i);
        整(cmap, static_cast<qint64>(n));
        cmap += " begincidrange\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<';
            四位(cmap, runs[k].first);
            cmap += "> <";
            四位(cmap, runs[k].second);
            cmap += "> ";
            整(cmap, cid);
            cmap += '\n';
            cid += runs[k].second - runs[k].first + 1;
        }
        cmap += "endcidrange\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    const int encoding = 新对象(), toUnicode = 新对象();
    // The name and system information in the dictionary repeat those inside the CMap and have to
    // be changed together with them.
    写流对象(encoding, "/Type /CMap\n/CMapName /Tarvo-Glyphs\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n", cmap);
    写流对象(toUnicode, QByteArray(), used.ToUnicode());

    // The font's name is taken over as Qt wrote it, up to the end of its line.
    const qsizetype base = type0->字典.indexOf("/BaseFont");
    qsizetype baseEnd = base < 0 ? -1 : type0->字典.indexOf('\n', base);
    if (base < 0 || baseEnd < 0)
        return false;
    对象起(object);
    QByteArray dict = "<< /Type /Font\n/Subtype /Type0\n" + type0->字典.mid(base, baseEnd - base) + "\n/Encoding ";
    整(dict, encoding);
    dict += " 0 R\n/DescendantFonts [";
    整(dict, numbers.at(refs.front()));
    dict += " 0 R]\n/ToUnicode ";
    整(dict, toUnicode);
    写(dict + " 0 R\n>>\nendobj\n");
    return true;
}

bool PDF写手::完成(字面解析& faces)
{
    QByteArray fonts;
    for (auto& [name, face] : 面_) {
        QRawFont font;
        // Any size of the face will do, since widths are in thousandths of an em and outlines
        // scale; the first number that yields a valid font is used.
        for (const int number : face.号)
            if (font = faces.字体(number); font.isValid())
                break;
        const int object = 新对象();
        if (!font.isValid() || !写字体(font, face.用, object))
            return false;
        fonts += '/' + name + ' ';
        整(fonts, object);
        fonts += " 0 R\n";
    }
    // The resources and the page tree can be written only now, when the fonts and all the pages
    // have their numbers.
    对象起(4);
    写("<<\n/Font <<\n" + fonts + ">>\n/ProcSet [/PDF /Text]\n>>\nendobj\n");
    对象起(3);
    QByteArray tree = "<<\n/Type /Pages\n/Kids [\n";
    for (const int page : 页_) {
        整(tree, page);
        tree += " 0 R\n";
    }
    tree += "]\n/Count ";
    整(tree, static_cast<qint64>(页_.size()));
    写(tree + "\n>>\nendobj\n");

    // Taken before the table is written, since startxref must give the offset of the word "xref".
    const qint64 xref = 位置_;
    QByteArray table = "xref\n0 ";
    整(table, static_cast<qint64>(对象位置_.size()));
    table += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < 对象位置_.size(); ++i) {
        // Each entry must be exactly 20 bytes, as readers find entries by multiplication: offset
        // 1234 gives "0000001234", and the ten bytes after it include the space before the line
        // end.
        const QByteArray offset = QByteArray::number(对象位置_[i]).rightJustified(10, '0');
        table += offset + " 00000 n \n";
    }
    table += "trailer\n<<\n/Size ";
    整(table, static_cast<qint64>(对象位置_.size()));
    table += "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n";
    整(table, xref);
    写(table + "\n%%EOF\n");
    return !失败_;
}
