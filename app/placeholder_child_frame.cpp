/*
 * Shows a document's kind, path and load status in a centred label, built once in the constructor
 * and not refreshed. Closing the window passes its kind to the host.
 */
#include "app/placeholder_child_frame.h"

#include "common/file_path.h"

#include <QCloseEvent>
#include <QLabel>

namespace quon {
namespace {

QString KindName(int kind)
{
    switch (kind) {
    case FrameLogging: return QStringLiteral("Logging");
    case FrameXy: return QStringLiteral("XY");
    case FrameFft: return QStringLiteral("FFT");
    default: return QStringLiteral("Time-axis waveform");
    }
}

}  // namespace

CPlaceholderChildFrame::CPlaceholderChildFrame(IFrameHost& host, int kind, std::shared_ptr<IOpenDocument> document)
    : m_host(host), m_kind(kind), m_document(std::move(document))
{
    // Closing deletes the window and so drops its share of the document.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read through m_document, since the moved-from parameter is null by now.
    const QString path = QString::fromStdString(m_document->GetPathName());
    setWindowTitle(QString::fromStdString(GetPathFileName(m_document->GetPathName())));
    auto* label = new QLabel(QStringLiteral("%1 window\n\n%2\n\nHeader load status %3")
                                 .arg(KindName(kind), path)
                                 .arg(m_document->GetLoadStatus()));
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    setWidget(label);
    resize(640, 400);
}

CPlaceholderChildFrame::~CPlaceholderChildFrame() = default;

void CPlaceholderChildFrame::closeEvent(QCloseEvent* event)
{
    // CQuonApp gives the stored kind to PickOpenKind at the next open. An FFT window leaves it
    // alone: close XY, then FFT, and XY stays stored.
    if (m_kind != FrameFft)
        m_host.SetFrameType(m_kind);
    QMdiSubWindow::closeEvent(event);
}

}  // namespace quon
