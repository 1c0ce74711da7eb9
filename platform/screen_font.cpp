#include "platform/screen_font.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace quon {

int GetScreenDpi()
{
    if (!QGuiApplication::instance())
        return 1;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const int dpi = qRound(screen->logicalDotsPerInchY());
    return dpi > 0 ? dpi : 1;
}

QFont FontFromLogFont(const LogFont& lf)
{
    QFont font(QString::fromLocal8Bit(lf.Face()));
    if (lf.height != 0)
        font.setPixelSize(static_cast<int>(std::min<long long>(std::llabs(lf.height), 4096)));
    if (lf.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    // Low bits: pitch (1 fixed); high nibble: family.
    font.setFixedPitch((lf.pitchAndFamily & 0x03) == 1);
    switch (lf.pitchAndFamily & 0xF0) {
    case 0x10: font.setStyleHint(QFont::Serif); break;
    case 0x20: font.setStyleHint(QFont::SansSerif); break;
    case 0x30: font.setStyleHint(QFont::TypeWriter); break;
    case 0x40: font.setStyleHint(QFont::Cursive); break;
    case 0x50: font.setStyleHint(QFont::Decorative); break;
    default: break;
    }
    if (lf.quality == 3)  // non-antialiased
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace quon
