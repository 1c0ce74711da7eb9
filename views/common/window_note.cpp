/*
 * Shows a centred text label over a window and keeps it there. The label is found again by its
 * object name among the window's direct children, so no state is held outside the widget tree. It
 * is created at the first non-empty text, and an event filter on the window then places it again
 * as needed.
 */
#include "views/common/window_note.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace quon {
namespace {

constexpr char kNoteName[] = "windowNote";

// Keeps the note in the middle of what it covers.
class NotePlacer final : public QObject {
public:
    // The note is the parent, so the placer is deleted along with it.
    explicit NotePlacer(QLabel* note) : QObject(note), note_(note) {}
    void Place()
    {
        const QWidget* over = note_->parentWidget();
        // Text width plus 32, but 16 less than the window at most, and at least 1. In a window 300
        // wide, a 100-pixel text gives 132 and a 400-pixel text gives 284, where it wraps.
        const int width = std::max(1, std::min(over->width() - 16, note_->fontMetrics().horizontalAdvance(note_->text()) + 32));
        note_->resize(width, note_->heightForWidth(width));
        note_->move((over->width() - note_->width()) / 2, (over->height() - note_->height()) / 2);
        note_->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A child added later would be stacked above the note; placing again raises it back.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
            Place();
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* note_;
};

}  // namespace

void SetWindowNote(QWidget* window, const QString& text)
{
    if (!window)
        return;
    auto* note = window->findChild<QLabel*>(QLatin1String(kNoteName), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        // Hidden rather than deleted, so the next text reuses the label and its filter.
        if (note)
            note->hide();
        return;
    }
    if (!note) {
        note = new QLabel(window);
        note->setObjectName(QLatin1String(kNoteName));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setFrameShape(QFrame::StyledPanel);
        note->setAutoFillBackground(true);
        note->setMargin(8);
        auto* placer = new NotePlacer(note);
        window->installEventFilter(placer);
    }
    // The text goes in before placing, because the size is measured from it.
    note->setText(text);
    note->findChild<NotePlacer*>()->Place();
    note->show();
}

QString WindowNote(const QWidget* window)
{
    const auto* note = window ? window->findChild<QLabel*>(QLatin1String(kNoteName), Qt::FindDirectChildrenOnly) : nullptr;
    // isHidden rather than isVisible: a note set on a window that is not shown yet still counts.
    return note && !note->isHidden() ? note->text() : QString();
}

}  // namespace quon
