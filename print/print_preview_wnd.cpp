/*
 * Shows a print job on the screen one page at a time. ShowPage asks the render callback for a
 * page's image and keeps just that one, and Fit turns it into the label's pixmap at the fitted or
 * the full size. The constructor renders nothing; the first page is drawn when the window is first
 * shown. The static helpers give a renderer a sheet of the printer's paper size and map printer
 * pixels onto it. The Print button sets a flag before the dialog is accepted, and the caller reads
 * it afterwards.
 */
#include "print/print_preview_wnd.h"

#include "platform/command_ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {

QImage CPrintPreviewWnd::BlankPage(const QPrinter& printer, bool ownResolution)
{
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // The full rectangle includes the margins, so page positions need no offset. At 120 dpi an A4
    // portrait sheet of 210 x 297 mm becomes 992 x 1403 pixels.
    QImage image(qRound(mm.width() / 25.4 * kPreviewDpi), qRound(mm.height() / 25.4 * kPreviewDpi),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    if (ownResolution) {
        const int dotsPerMetre = qRound(kPreviewDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
    }
    return image;
}

QRect CPrintPreviewWnd::ToPreview(const QRect& r, const QPrinter& printer)
{
    // At 600 dpi the scale is 0.2, so x = 1000 lands at 200. The lower bound of 1 keeps a
    // resolution of 0 from dividing by zero.
    const double scale = static_cast<double>(kPreviewDpi) / std::max(1, printer.resolution());
    return {qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale), qRound(r.height() * scale)};
}

void BeginPreviewPage(QImage& image, QPainter& painter, const QPrinter& printer)
{
    // The image is replaced before the painter begins on it; it must outlive the painter and stay
    // in place until the painter ends.
    image = CPrintPreviewWnd::BlankPage(printer);
    painter.begin(&image);
    const double scale = static_cast<double>(CPrintPreviewWnd::kPreviewDpi) / std::max(1, printer.resolution());
    painter.scale(scale, scale);
}

CPrintPreviewWnd::CPrintPreviewWnd(int pageCount, RenderPage render, QWidget* parent)
    : QDialog(parent), m_pageCount(pageCount), m_render(std::move(render))
{
    setWindowTitle(tr("Print Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(tr("&Print..."), this);
    print->setObjectName("print");
    print->setProperty("commandId", ID_FILE_PRINT);
    m_next = new QPushButton(tr("&Next Page"), this);
    m_next->setObjectName("next");
    m_previous = new QPushButton(tr("Pre&v Page"), this);
    m_previous->setObjectName("previous");
    m_zoom = new QPushButton(tr("&Zoom"), this);
    m_zoom->setObjectName("zoom");
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName("close");
    for (QPushButton* b : {print, m_next, m_previous, m_zoom, close}) {
        // A QDialog makes its push buttons auto-default, and Enter would then press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName("pageText");
    bar->addWidget(m_pageLabel);
    layout->addLayout(bar);
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);
    connect(m_next, &QPushButton::clicked, this, &CPrintPreviewWnd::NextPage);
    connect(m_previous, &QPushButton::clicked, this, &CPrintPreviewWnd::PreviousPage);
    connect(m_zoom, &QPushButton::clicked, this, &CPrintPreviewWnd::ToggleZoom);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, [this] {
        m_printRequested = true;
        accept();
    });
    resize(900, 700);
    UpdateButtons();
}

QString CPrintPreviewWnd::PageText() const
{
    return tr("Page %1 / %2").arg(m_page).arg(m_pageCount);
}

void CPrintPreviewWnd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Page 0 means that no page was shown yet, so showing the window again keeps its page.
    if (m_page == 0 && m_pageCount > 0)
        ShowPage(1);
}

void CPrintPreviewWnd::ShowPage(int page)
{
    // Next on the last page and Previous on the first end here, and the current page is not
    // rendered twice.
    if (page < 1 || page > m_pageCount || page == m_page)
        return;
    m_page = page;
    m_drawn.push_back(page);
    // Dropping the old image first keeps the previous page from showing under the new number when
    // the renderer draws nothing.
    m_image = QImage();
    // A page stopped half-way shows what was drawn of it.
    if (m_render)
        m_render(m_image, page);
    UpdateButtons();
    Fit();
}

void CPrintPreviewWnd::ToggleZoom()
{
    m_zoomed = !m_zoomed;
    Fit();
}

void CPrintPreviewWnd::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Fit();
}

void CPrintPreviewWnd::Fit()
{
    if (m_image.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->resize(1, 1);
        return;
    }
    // The floor of 16 keeps the size positive in a tiny window. A viewport of 880 x 620 leaves 872
    // x 612, into which a 992 x 1403 page fits as 432 x 612.
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    QSize size = m_image.size().scaled(room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio);
    if (m_zoomed)
        size = m_image.size();
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The scroll area does not resize its widget, so the label takes the pixmap's size here; a
    // zoomed page larger than the viewport gets scroll bars.
    m_picture->resize(size);
}

void CPrintPreviewWnd::UpdateButtons()
{
    m_pageLabel->setText(PageText());
    m_next->setEnabled(m_page < m_pageCount);
    m_previous->setEnabled(m_page > 1);
}

}  // namespace quon
