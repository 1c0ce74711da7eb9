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

// Defines the target's start-up: the application above, and the leak report's suppressions (font
// configuration keeps a few blocks it never frees; they are not ours to report).
#define QUON_FUZZ_QT_APPLICATION()                                                                  \
    extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }    \
    extern "C" int LLVMFuzzerInitialize(int*, char*** argv)                                         \
    {                                                                                               \
        quon::fuzz::StartOffscreenApplication((*argv)[0]);                                          \
        return 0;                                                                                   \
    }
