#include "platform/column_fit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace quon {
namespace {

// A line edit keeps two pixels between its contents rectangle and its text on either side.
constexpr int kLineEditMargin = 2;

}  // namespace

int CellWidthFor(const QFontMetrics& metrics, const QString& text, int reserve)
{
    return metrics.horizontalAdvance(text) + reserve;
}

bool WidenSection(QHeaderView& header, int section, int width)
{
    if (section < 0 || section >= header.count() || header.isSectionHidden(section) ||
        header.sectionSize(section) >= width)
        return false;
    header.resizeSection(section, width);
    return true;
}

QString ElideValueText(const QString& text, const QFontMetrics& metrics, int width, int reserve)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) + reserve <= width)
        return text;
    // The tail that must stay: the exponent with what follows it, or else the unit after the last digit.
    qsizetype cut = -1;
    for (qsizetype i = text.size() - 1; i > 0; --i)
        if ((text[i] == u'e' || text[i] == u'E') && text[i - 1].isDigit()) {
            cut = i;
            break;
        }
    if (cut < 0) {
        cut = text.size();
        while (cut > 0 && !text[cut - 1].isDigit())
            --cut;
    }
    const QString tail = text.mid(cut);
    const QString dots = QString(QChar(0x2026));
    const int budget = width - reserve - metrics.horizontalAdvance(dots + tail);
    // Digits of the mantissa go from its end; the first character always stays.
    qsizetype keep = cut;
    while (keep > 1 && metrics.horizontalAdvance(text.left(keep)) > budget)
        --keep;
    if (keep >= 1 && cut > 0)
        return text.left(keep) + dots + tail;
    return metrics.elidedText(text, Qt::ElideMiddle, std::max(0, width - reserve));
}

namespace {

// Fits the list's columns on a turn of the event loop after its rows, texts or size changed.
class CFileListFit final : public QObject {
public:
    explicit CFileListFit(QTreeView& view) : QObject(&view), m_view(view)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &CFileListFit::Fit);
        view.viewport()->installEventFilter(this);
        Hook();
        connect(view.verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this] { m_timer.start(); });
        // A column the user widened or narrowed (a drag or a double click on its border) stays as the user
        // left it; the sizes the dialog gives its columns itself are fitted.
        QHeaderView* header = view.header();
        header->viewport()->installEventFilter(this);
        m_headerViewport = header->viewport();
        connect(header, &QHeaderView::sectionResized, this, [this](int section) {
            if (m_headerPressed && !m_fitting)
                m_userColumns.insert(section);
        });
        connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int section) { m_userColumns.insert(section); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared by address only: the viewports' last events come while the list itself is being destroyed.
        if (watched == m_headerViewport) {
            if (event->type() == QEvent::MouseButtonPress)
                m_headerPressed = true;
            else if (event->type() == QEvent::MouseButtonRelease)
                m_headerPressed = false;
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            m_timer.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Hook()
    {
        QAbstractItemModel* model = m_view.model();
        if (!model)
            return;
        const auto later = [this] { m_timer.start(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        m_timer.start();
    }
    void Fit()
    {
        if (!m_view.model())
            return;
        QHeaderView& header = *m_view.header();
        const QScopedValueRollback fitting(m_fitting, true);
        int total = 0;
        for (int c = 0; c < header.count(); ++c) {
            if (header.isSectionHidden(c))
                continue;
            if (m_userColumns.contains(c)) {
                total += header.sectionSize(c);
                continue;
            }
            const int width = std::max(static_cast<const QAbstractItemView&>(m_view).sizeHintForColumn(c),
                                       header.sectionSizeHint(c));
            if (header.sectionSize(c) != width)
                header.resizeSection(c, width);
            total += width;
        }
        const int room = m_view.viewport()->width() - total;
        const int first = header.logicalIndex(0);
        if (room > 0 && first >= 0 && !m_userColumns.contains(first))
            header.resizeSection(first, header.sectionSize(first) + room);
        // The list gets a share of what its window gains (a side bar and option fields share the width):
        // the window grows a few times at most, never past the screen, and never once the user sized it.
        constexpr int kMostWidenings = 4;
        QWidget* window = m_view.window();
        if (!m_view.isVisible())
            return;
        if (m_knownWidth >= 0 && window->width() != m_knownWidth)
            m_userSized = true;
        if (room < 0 && !m_userSized && m_widenings < kMostWidenings) {
            ++m_widenings;
            const QScreen* screen = window->screen();
            const int most = screen ? screen->availableGeometry().width() : window->width() - room;
            if (window->width() < most)
                window->resize(std::min(most, window->width() - room), window->height());
        }
        m_knownWidth = window->width();
    }

    QTreeView& m_view;
    QTimer m_timer;
    int m_widenings = 0;
    int m_knownWidth = -1;
    bool m_userSized = false;
    // The columns the user sized, by logical index; m_fitting while this fit sizes them, m_headerPressed
    // while a mouse button is down on the header.
    QSet<int> m_userColumns;
    const QObject* m_headerViewport = nullptr;
    bool m_fitting = false;
    bool m_headerPressed = false;
};

}  // namespace

void KeepFileListFitted(QTreeView& view) { new CFileListFit(view); }

int LineEditTextRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect r = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    r = r.marginsRemoved(edit.textMargins());
    return r.width() - 2 * kLineEditMargin;
}

int LineEditWidthFor(const QLineEdit& edit, int room)
{
    return edit.width() - LineEditTextRoom(edit) + room;
}

int ComboTextRoom(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.rect = combo.rect();
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn one pixel in from either side of the field.
    return field.width() - 2;
}

void FitComboToItems(QComboBox& combo)
{
    combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo.setMinimumContentsLength(0);
    const QFontMetrics metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
    combo.setMinimumWidth(std::max(combo.minimumWidth(), combo.width() - ComboTextRoom(combo) + widest));
    if (QAbstractItemView* list = combo.view())
        list->setMinimumWidth(widest + 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 16);
}

}  // namespace quon
