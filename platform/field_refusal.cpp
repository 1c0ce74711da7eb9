/*
 * Keeps each field's tip as a child widget of that field, found again by its object name rather
 * than through a stored pointer. ShowFieldRefusal beeps, reuses or creates the tip, hides the tips
 * of other fields in the same window and shows its own; FieldRefusalShown looks it up the same
 * way.
 */
#include "platform/field_refusal.h"

#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace quon {
namespace {

constexpr char kTipName[] = "fieldRefusalTip";
constexpr int kShownMs = 6000;

class CFieldTip final : public QLabel {
public:
    explicit CFieldTip(QWidget* field) : QLabel(field, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setObjectName(QString::fromLatin1(kTipName));
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setMargin(3);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    }
    void Show(const QString& why)
    {
        setText(why);
        adjustSize();
        const QWidget* field = parentWidget();
        // Global coordinates, because a tool-tip widget is a window of its own even though the
        // field is its parent.
        move(field->mapToGlobal(QPoint(0, field->height() + 2)));
        show();
        raise();
        // Starting a running timer restarts it, so a refusal that comes 5 s after another still
        // gets its full 6 s.
        m_timer.start(kShownMs);
    }

private:
    QTimer m_timer;
};

}  // namespace

void ShowFieldRefusal(QWidget* field, const QString& why)
{
    if (!field)
        return;
    QApplication::beep();
    // Only this file names a label so.
    auto* tip = static_cast<CFieldTip*>(field->findChild<QLabel*>(QString::fromLatin1(kTipName), Qt::FindDirectChildrenOnly));
    if (!tip)
        tip = new CFieldTip(field);
    // One tip at a time in a window: another field's would lie over this one's field or its tip.
    for (QLabel* other : field->window()->findChildren<QLabel*>(QString::fromLatin1(kTipName)))
        if (other != tip)
            other->hide();
    tip->Show(why);
}

QString FieldRefusalShown(const QWidget* field)
{
    const auto* tip = field ? field->findChild<QLabel*>(QString::fromLatin1(kTipName), Qt::FindDirectChildrenOnly) : nullptr;
    return tip && tip->isVisible() ? tip->text() : QString();
}

}  // namespace quon
