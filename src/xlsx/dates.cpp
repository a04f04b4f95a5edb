/*
 * Converts between spreadsheet date serials, ISO texts and the one text form that date cells hold.
 * A number format is first classed as date, time or neither, by its id or its code, and 序列日期 uses
 * that class when it turns a serial into text; 日期序列 goes the other way, and ISO日期 normalises dates
 * written as ISO text. The two functions that produce text share 组合, so their results look alike.
 * Serial conversions return nullopt for what they cannot represent, while ISO日期 throws 失败.
 */
#include "xlsx/dates.h"

#include "xlsx/xml_scan.h"

#include "shell/failure.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <string>

namespace {
// Pads on the left and never cuts: 7 at width 2 gives 07, and a longer number stays whole.
void 补零(std::string& out, long long v, int width)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(static_cast<size_t>(std::max(0, width - static_cast<int>(r.ptr - buf))), '0');
    out.append(buf, r.ptr);
}

// Without a day the result is a time alone; with one, a time of midnight is left out. Seconds must
// lie within one day: 30600 gives 08:30:00.
QString 组合(const QDate* day, long long seconds)
{
    std::string out;
    if (day) {
        补零(out, day->year(), 4);
        out.push_back('-');
        补零(out, day->month(), 2);
        out.push_back('-');
        补零(out, day->day(), 2);
        if (seconds == 0)
            return QString::fromLatin1(out);
        out.push_back(' ');
    }
    补零(out, seconds / 3600, 2);
    out.push_back(':');
    补零(out, seconds / 60 % 60, 2);
    out.push_back(':');
    补零(out, seconds % 60, 2);
    return QString::fromLatin1(out);
}
} // namespace

// Ids in neither list are 否. That includes custom formats, which have to be judged by their code
// through 格式码日期格式.
日期格式 内置日期格式(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return 日期格式::日期;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return 日期格式::时间;
    return 日期格式::否;
}

日期格式 格式码日期格式(QStringView code)
{
    // The letter m is month or minute, so it is noted apart and counts only when nothing else
    // decides: mm:ss is a time, mmm alone a date. A date letter outranks a time letter, so
    // yyyy-mm-dd hh:mm is a date.
    bool 日 = false; // y, d, or m without h or s: a date
    bool 时 = false; // h, s or an elapsed-time bracket
    bool 月分 = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        // Quoted text is skipped, or the letters of a unit such as "days" would turn a plain
        // number into a date. An unclosed quote runs to the end.
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or is padding
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                break;
            const QStringView inner = code.sliced(i + 1, close - i - 1);
            // An elapsed time such as [h] or [mm] holds these letters alone. Other brackets are
            // skipped whole, so the d in [Red] does not count as a day.
            if (!inner.isEmpty()
                && std::all_of(inner.begin(), inner.end(), [](QChar q) { return QStringView(u"hHmMsS").contains(q); }))
                时 = true;
            i = close;
        } else {
            switch (c) {
            case u'y': case u'Y': case u'd': case u'D':
                日 = true;
                break;
            case u'h': case u'H': case u's': case u'S':
                时 = true;
                break;
            case u'm': case u'M':
                月分 = true;
                break;
            default:
                break;
            }
        }
    }
    if (日)
        return 日期格式::日期;
    if (时)
        return 日期格式::时间;
    return 月分 ? 日期格式::日期 : 日期格式::否;
}

std::optional<QString> 序列日期(double serial, bool date1904, 日期格式 format)
{
    constexpr double 最大 = 2958466.0; // 10000-01-01 in the 1900 system
    // The 1904 system starts 1462 days later, so its serials reach the same last date 1462 sooner.
    if (!std::isfinite(serial) || serial < 0 || serial >= 最大 - (date1904 ? 1462 : 0))
        return std::nullopt;
    // Rounding to whole seconds comes before the split, so that a fraction just under a full day
    // carries into the next day instead of showing 24:00:00. Serial 45413.3541666667 splits into
    // day 45413 and 30600 seconds: 2024-05-01 08:30:00.
    const long long total = std::llround(serial * 86400.0);
    const long long days = total / 86400;
    const long long seconds = total % 86400;
    // The format matters only here: 0.5 is 12:00:00 as a time but 1899-12-31 12:00:00 as a date.
    // From day 1 on, a time format gets its date as well.
    if (days == 0 && format == 日期格式::时间)
        return 组合(nullptr, seconds);
    QDate day;
    if (date1904)
        day = QDate(1904, 1, 1).addDays(days);
    else if (days < 60)
        day = QDate(1899, 12, 31).addDays(days);
    else
        day = QDate(1899, 12, 30).addDays(days);
    // Rounding can carry a serial just below the limit into the year 10000.
    if (day.year() > 9999)
        return std::nullopt;
    return 组合(&day, seconds);
}

// Gives serials of the 1900 system, and accepts just the three shapes that 组合 writes for
// four-digit years: 8 characters for a time, 10 for a date, 19 for both.
std::optional<日期序列值> 日期序列(QStringView iso)
{
    const auto digits = [&](qsizetype at, qsizetype n) -> std::optional<int> {
        if (at + n > iso.size())
            return std::nullopt;
        int v = 0;
        for (qsizetype k = at; k < at + n; ++k) {
            const char16_t c = iso[k].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const auto timeAt = [&](qsizetype at) -> std::optional<int> {
        const auto h = digits(at, 2), m = digits(at + 3, 2), sec = digits(at + 6, 2);
        // The digit tests come first because they prove that the text reaches far enough for the
        // two colons to be read.
        if (!h || !m || !sec || iso[at + 2] != u':' || iso[at + 5] != u':' || *h > 23 || *m > 59 || *sec > 59)
            return std::nullopt;
        return *h * 3600 + *m * 60 + *sec;
    };
    if (iso.size() == 8) {
        const auto seconds = timeAt(0);
        if (!seconds)
            return std::nullopt;
        return 日期序列值{*seconds / 86400.0, 日期格式::时间, false};
    }
    if (iso.size() != 10 && iso.size() != 19)
        return std::nullopt;
    const auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    if (!y || !mo || !d || iso[4] != u'-' || iso[7] != u'-')
        return std::nullopt;
    const QDate day(*y, *mo, *d);
    if (!day.isValid())
        return std::nullopt;
    int seconds = 0;
    if (iso.size() == 19) {
        const auto t = timeAt(11);
        if (iso[10] != u' ' || !t)
            return std::nullopt;
        seconds = *t;
    }
    // Serials below 60 stand one day later (the 1900 system counts 29 Feb 1900).
    const qint64 days = day < QDate(1900, 3, 1) ? QDate(1899, 12, 31).daysTo(day) : QDate(1899, 12, 30).daysTo(day);
    // Day 0 is 1899-12-31; earlier dates have no serial.
    if (days < 0)
        return std::nullopt;
    // The last field records that a time was written, which the number cannot show when that time
    // is 00:00:00.
    return 日期序列值{static_cast<double>(days) + seconds / 86400.0, 日期格式::日期, iso.size() == 19};
}

namespace {
// Reads exactly n digits at text[i]; advances i.
int 位数(std::string_view text, size_t& i, size_t n)
{
    if (i + n > text.size())
        throw 失败("bad ISO date");
    int v = 0;
    for (size_t k = 0; k < n; ++k, ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            throw 失败("bad ISO date");
        v = v * 10 + (c - '0');
    }
    return v;
}
} // namespace

QString ISO日期(std::string_view text)
{
    text = 去XML空白(text);
    size_t i = 0;
    QDate day;
    bool 有日 = false;
    // A hyphen after four characters marks a date; any other text is read as a time alone.
    if (text.size() >= 10 && text[4] == '-') {
        const int y = 位数(text, i, 4);
        ++i;
        const int m = 位数(text, i, 2);
        if (i >= text.size() || text[i] != '-')
            throw 失败("bad ISO date");
        ++i;
        const int d = 位数(text, i, 2);
        day = QDate(y, m, d);
        if (!day.isValid())
            throw 失败("bad ISO date");
        有日 = true;
        if (i < text.size() && (text[i] == 'T' || text[i] == ' '))
            ++i;
        else if (i < text.size())
            throw 失败("bad ISO date");
    }
    long long seconds = 0;
    if (i < text.size()) {
        if (text[i] == 'T')
            ++i;
        const int h = 位数(text, i, 2);
        if (i >= text.size() || text[i] != ':')
            throw 失败("bad ISO time");
        ++i;
        const int mi = 位数(text, i, 2);
        int s = 0;
        if (i < text.size() && text[i] == ':') {
            ++i;
            s = 位数(text, i, 2);
            // A fraction of a second needs at least one digit and is then dropped, not rounded.
            if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
                ++i;
                const size_t from = i;
                while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                    ++i;
                if (i == from)
                    throw 失败("bad ISO time");
            }
        }
        // A zone is checked for form and then ignored, so the clock time stays as written:
        // 2024-05-01T08:30:00+08:00 gives 2024-05-01 08:30:00.
        if (i < text.size() && text[i] == 'Z') {
            ++i;
        } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
            const int zh = 位数(text, i, 2);
            if (i < text.size() && text[i] == ':')
                ++i;
            const int zm = 位数(text, i, 2);
            if (zh > 23 || zm > 59)
                throw 失败("bad ISO time zone");
        }
        // Anything left over after the time is refused, and hour 24 passes only with zero minutes
        // and seconds.
        if (i != text.size() || h > 24 || mi > 59 || s > 59 || (h == 24 && (mi || s)))
            throw 失败("bad ISO time");
        seconds = h * 3600LL + mi * 60LL + s;
        if (seconds == 86400) { // 24:00:00 is the next midnight
            // With no date to move on, 24:00:00 becomes 00:00:00.
            if (!有日)
                seconds = 0;
            else {
                day = day.addDays(1);
                seconds = 0;
            }
        }
    } else if (!有日) {
        throw 失败("empty ISO date");
    }
    return 有日 ? 组合(&day, seconds) : 组合(nullptr, seconds);
}
