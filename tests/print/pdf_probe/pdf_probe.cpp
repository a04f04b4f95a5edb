// Writes a PDF file to the path given, in a process of its own (its own hash seed, its own
// font caches, its own threads): the recommendation of the start values, dated 2026-05-01,
// the same document as PdfFileTest writes; or, with a number after the path, a file of that
// many of the tests' cards (sample_cards.h).
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "console/console_app.h"
#include "print/document.h"
#include "print/print_render.h"
#include "sample_cards.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    const auto app = 无窗口图形应用(argc, argv);
    // The path as Qt reads the command line (on Windows in UTF-16, whatever the code page).
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 && args.size() != 3)
        return 2;
    std::optional<QString> why;
    if (args.size() == 3) {
        bool ok = false;
        const int count = args[2].toInt(&ok);
        if (!ok || count < 1)
            return 2;
        why = 写PDF(稿件{static_cast<size_t>(count), [](size_t i) { return 样卡(static_cast<int>(i)); }}, args[1]);
    } else {
        内存表单 form;
        上下文 c{form, [] {}};
        const 推荐结果 result = 平衡施肥(c);
        why = 写PDF(打印稿之(form, form.信息(), QDate(2026, 5, 1), &result), args[1]);
    }
    if (why) {
        std::fputs(why->toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
