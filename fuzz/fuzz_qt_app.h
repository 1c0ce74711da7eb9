#pragma once
// The fuzz targets that draw need a Qt application on the offscreen platform that sees none of the
// fuzzer's arguments. It is never destroyed: the fonts it caches stay reachable, and the process ends
// without tearing Qt down.
#include <cstdlib>

#include <QApplication>

namespace quon::fuzz {

inline void StartOffscreenApplication(char* program)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    static char* qtArgv[] = {program, nullptr};
    static QApplication* app = new QApplication(qtArgc, qtArgv);
    (void)app;
}

}  // namespace quon::fuzz
