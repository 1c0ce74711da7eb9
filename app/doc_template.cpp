#include "app/doc_template.h"

#include "app/app_wave_child_frame.h"
#include "app/app_view_frames.h"
#include "app/quon_app.h"
#include "platform/frame_sizing.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

#include <vector>

namespace quon {
namespace {

// A document shown in more than one window of a kind numbers them 1, 2, ... in their captions, in the
// order they were opened; a window left alone has no number.
template <class Frame>
void NumberFrames(QMdiArea& area, const IOpenDocument* document)
{
    std::vector<Frame*> frames;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        auto* docFrame = dynamic_cast<IDocumentFrame*>(window);
        auto* frame = qobject_cast<Frame*>(window);
        if (docFrame && frame && &docFrame->GetDocument() == document && !frame->isHidden())
            frames.push_back(frame);
    }
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i) + 1 : 0);
}

// The frame's number in its caption now, and again among the windows left once it has gone; the document
// is only compared then, never used, as it may have gone with it.
template <class Frame>
void KeepFramesNumbered(QMdiArea* area, Frame* frame, IOpenDocument& document)
{
    NumberFrames<Frame>(*area, &document);
    frame->onClosed = [area, doc = &document] {
        QMetaObject::invokeMethod(area, [area, doc] { NumberFrames<Frame>(*area, doc); }, Qt::QueuedConnection);
    };
}

}  // namespace

CDocTemplate::CDocTemplate(CQuonApp& app, int kind, int resourceId, OpenDocument openDocument)
    : m_app(app), m_kind(kind), m_resourceId(resourceId), m_openDocument(std::move(openDocument))
{
}

IOpenDocument* CDocTemplate::OpenDocumentFile(const std::string& path)
{
    IMainFrame* main = m_app.GetMainFrame();
    if (!main || !main->GetMdiArea() || !m_openDocument)
        return nullptr;
    // Documents keep their full path, whatever folder the program was started in.
    const std::string fullPath = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    std::shared_ptr<IOpenDocument> doc = m_openDocument(fullPath);
    IChildFrame* frame = doc ? CreateNewFrame(*doc) : nullptr;
    return frame ? doc.get() : nullptr;
}

IChildFrame* CDocTemplate::CreateNewFrame(IOpenDocument& document)
{
    IMainFrame* main = m_app.GetMainFrame();
    QMdiArea* area = main ? main->GetMdiArea() : nullptr;
    // Every window shows a recording; only a test's document has none.
    if (!area || !document.GetQuonDoc())
        return nullptr;
    if (m_kind == FrameWave) {
        auto* frame = new CAppWaveChildFrame(m_app, document.shared_from_this());
        frame->setProperty(kDocumentProperty, QVariant::fromValue(static_cast<void*>(&document)));
        area->addSubWindow(frame);
        frame->InitialUpdateFrame();
        frame->ActivateFrame();
        PlaceNewFrame(*frame, m_app.IsSlideOpening());
        KeepFramesNumbered(area, frame, document);
        return frame;
    }
    if (m_kind == FrameLogging) {
        // The window active until now may be the time-axis window the table follows.
        QMdiSubWindow* active = area->currentSubWindow();
        auto* frame = new CAppLoggingChildFrame(m_app, document.shared_from_this());
        frame->setProperty(kDocumentProperty, QVariant::fromValue(static_cast<void*>(&document)));
        area->addSubWindow(frame);
        LeaveKeysToProgram(*frame);
        frame->InitialUpdateFrame(active);
        PlaceNewFrame(*frame, m_app.IsSlideOpening());
        KeepFramesNumbered(area, frame, document);
        return frame;
    }
    if (m_kind == FrameXy) {
        auto* frame = new CAppXyChildFrame(m_app, document.shared_from_this());
        frame->setProperty(kDocumentProperty, QVariant::fromValue(static_cast<void*>(&document)));
        area->addSubWindow(frame);
        frame->InitialUpdateFrame();
        PlaceNewFrame(*frame, m_app.IsSlideOpening());
        KeepFramesNumbered(area, frame, document);
        return frame;
    }
    if (m_kind != FrameFft)
        return nullptr;
    auto* frame = new CAppFftChildFrame(document.shared_from_this());
    // The application's commands find the document of the active window by this mark, whatever the
    // window's kind.
    frame->setProperty(kDocumentProperty, QVariant::fromValue(static_cast<void*>(&document)));
    area->addSubWindow(frame);
    LeaveKeysToProgram(*frame);
    frame->show();
    PlaceNewFrame(*frame, false);
    return frame;
}

IOpenDocument* DocumentOfWindow(QObject* window)
{
    if (!window)
        return nullptr;
    if (auto* frame = dynamic_cast<IDocumentFrame*>(window))
        return &frame->GetDocument();
    return static_cast<IOpenDocument*>(window->property(kDocumentProperty).value<void*>());
}

DocTemplates MakeDocTemplates(CQuonApp& app, const CDocTemplate::OpenDocument& openDocument)
{
    DocTemplates templates;
    for (int kind = 0; kind < 4; ++kind)
        templates[kind] = std::make_unique<CDocTemplate>(app, kind, 91 + kind, openDocument);
    return templates;
}

}  // namespace quon
