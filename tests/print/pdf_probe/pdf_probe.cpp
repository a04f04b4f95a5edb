// Writes the recommendation of the start values, dated 2026-05-01, as a PDF file to the path
// given: the same document as PdfFileTest writes, in a process of its own (its own hash
// seed, its own font caches).
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "console/console_app.h"
#include "print/document.h"
#include "print/print_render.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    const auto app = 无窗口图形应用(argc, argv);
    // The path as Qt reads the command line (on Windows in UTF-16, whatever the code page).
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return 2;
    内存表单 form;
    上下文 c{form, [] {}};
    const 推荐结果 result = 平衡施肥(c);
    const 打印稿 d = 打印稿之(form, form.信息(), QDate(2026, 5, 1), &result);
    if (const std::optional<QString> why = 写PDF(d, args[1])) {
        std::fputs(why->toUtf8().constData(), stderr);
        return 1;
    }
    return 0;
}
