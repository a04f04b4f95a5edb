#pragma once
// The help text and the About text (the menu commands that show them: commands/commands.h).

#include <QString>
#include <QStringView>

// The user guide is a leading line break, then lines separated by line breaks and none after
// the last; headings stand at the start of their line, every other line is indented by 4
// spaces. Its section three lists the stage buttons, each numbered "N、" and named by its
// button's label, followed by what it shows; the help command puts that list, made from the
// buttons' rows, between these two parts: the text up to the list, each line ending with a
// line break, and the text after it.
extern const QStringView 帮助开头;
extern const QStringView 帮助结尾;

// Name, short name and version: a leading line break, then three lines, each ending with
// a line break.
const QString& abouttext();
