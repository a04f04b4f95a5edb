// The floor of the program's first frame: a plain widget, as large as the program's window,
// painting the same texts in the same fonts at the same places (what probe_startup_tarvo
// wrote with TARVO_PROBE_DESCRIBE: the menu, captions, fields, heading, buttons and the lines
// of the information area that show), and nothing else; it quits after its first frame.
//   probe_startup_floor FILE
#include "probe_common.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

struct 文字 {
    QString text;
    QFont font;
    QRect rect;
    int flags;
    QColor colour;
};

class 画面 final : public QWidget {
public:
    explicit 画面(std::vector<文字> texts) : texts_(std::move(texts)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(QStringLiteral("cornsilk")));
        for (const 文字& t : texts_) {
            p.setFont(t.font);
            p.setPen(t.colour);
            p.drawText(t.rect, t.flags, t.text);
        }
    }

private:
    std::vector<文字> texts_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: probe_startup_floor FILE\n", stderr);
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "probe_startup_floor: cannot read %s\n", argv[1]);
        return 2;
    }
    const QJsonObject frame = QJsonDocument::fromJson(f.readAll()).object();
    std::vector<文字> texts;
    for (const QJsonValue& v : frame[QStringLiteral("texts")].toArray()) {
        QFont font(v[QStringLiteral("family")].toString());
        font.setPointSizeF(v[QStringLiteral("points")].toDouble());
        font.setWeight(static_cast<QFont::Weight>(v[QStringLiteral("weight")].toInt()));
        const QJsonArray r = v[QStringLiteral("rect")].toArray();
        texts.push_back({v[QStringLiteral("text")].toString(), font,
                         QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()),
                         v[QStringLiteral("flags")].toInt(), QColor(v[QStringLiteral("colour")].toString())});
    }
    画面 w(std::move(texts));
    // TARVO_PROBE_GRAB=FILE.png keeps the frame painted, to see that it shows what the
    // program's frame shows.
    const QString grab = qEnvironmentVariable("TARVO_PROBE_GRAB");
    首帧 probe([&] {
        if (!grab.isEmpty())
            w.grab().save(grab);
    });
    w.installEventFilter(&probe);
    w.resize(frame[QStringLiteral("width")].toInt(), frame[QStringLiteral("height")].toInt());
    w.show();
    return app.exec();
}
