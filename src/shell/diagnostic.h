#pragma once
// The program's diagnostic output: one line "TARVO: <where>: <what>" on stderr, for a
// handler that ended with an error and for what the start found wrong in the data folder.
// Nothing of it reaches the window.

#include <QString>
#include <QStringList>

void 诊断(const QString& where, const QString& what) noexcept;

// While one lives, the lines go to it instead of stderr (tests). Not nested.
class 诊断截获 {
public:
    诊断截获();
    ~诊断截获();
    诊断截获(const 诊断截获&) = delete;
    诊断截获& operator=(const 诊断截获&) = delete;
    // The lines so far, each without its line break.
    QStringList 行() const;
};
