#pragma once
// The help text and the About text (the menu commands that show them: commands/commands.h).

#include <QString>
#include <QStringView>

// The user guide: a leading line break, then 47 lines separated by line breaks and none
// after the last. Headings stand at the start of their line, every other line is
// indented by 4 spaces.
extern const QStringView 帮助;

// Name, short name and version: a leading line break, then three lines, each ending with
// a line break.
const QString& abouttext();

