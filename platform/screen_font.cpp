#include "platform/screen_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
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

namespace {

// The database lists every family on each query; fonts are built on every paint, so the answers are kept.
bool HasFamily(const QString& face)
{
    static QHash<QString, bool> known;
    auto it = known.find(face);
    if (it == known.end())
        it = known.insert(face, QFontDatabase::hasFamily(face));
    return it.value();
}

// The family a record's face resolves to. An empty name means "the default face": the application's own
// font, not whatever family the font configuration happens to rank first. A name this machine lacks goes by
// the record's pitch-and-family hint to the matching generic family, so texts never land in an arbitrary one.
QString ResolveFamily(const LogFont& lf)
{
    const QString face = QString::fromLocal8Bit(lf.Face()).trimmed();
    if (!face.isEmpty() && HasFamily(face))
        return face;
    const bool fixed = (lf.pitchAndFamily & 0x03) == 1 || (lf.pitchAndFamily & 0xF0) == 0x30;
    if (!face.isEmpty() && fixed)
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    if (!face.isEmpty() && (lf.pitchAndFamily & 0xF0) == 0x10) {
        QFont serif(QStringLiteral("serif"));
        serif.setStyleHint(QFont::Serif);
        const QString family = QFontInfo(serif).family();
        if (!family.isEmpty())
            return family;
    }
    return QGuiApplication::instance() ? QGuiApplication::font().family() : QFont().family();
}

}  // namespace

QFont FontFromLogFont(const LogFont& lf)
{
    QFont font(ResolveFamily(lf));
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
