#pragma once
// The preview of a detail job: one page at a time, drawn only when it is shown, with "Page n / m", Next,
// Previous, Zoom, "&Print..." and Close. The window keeps only the page it shows.
#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace quon {

// Begins `painter` on a new white image of `printer`'s whole page at the preview's resolution, scaled so
// that what is drawn in the printer's device pixels lands where the printer puts it.
void BeginPreviewPage(QImage& image, QPainter& painter, const QPrinter& printer);

class CPrintPreviewWnd : public QDialog {
    Q_OBJECT
public:
    // Draws page `page` (from 1) into the image it is given; false when the page failed or was stopped.
    using RenderPage = std::function<bool(QImage& image, int page)>;

    CPrintPreviewWnd(int pageCount, RenderPage render, QWidget* parent = nullptr);

    int CurrentPage() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    // Pages drawn since the window opened, in order.
    const std::vector<int>& DrawnPages() const { return m_drawn; }
    const QImage& PageImage() const { return m_image; }
    QString PageText() const;
    // Whether "&Print..." closed the window: the caller then starts the print.
    bool PrintRequested() const { return m_printRequested; }

    void ShowPage(int page);
    void NextPage() { ShowPage(m_page + 1); }
    void PreviousPage() { ShowPage(m_page - 1); }
    void ToggleZoom();
    // Pages are drawn at a screen resolution.
    static constexpr int kPreviewDpi = 120;
    // A white sheet of `printer`'s paper at that resolution; with `ownResolution` the image says so, for
    // drawings whose fonts are sized by their device.
    static QImage BlankPage(const QPrinter& printer, bool ownResolution = false);
    // A rectangle in `printer`'s device pixels on such a sheet.
    static QRect ToPreview(const QRect& printerPixels, const QPrinter& printer);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateButtons();
    void Fit();

    int m_pageCount;
    RenderPage m_render;
    int m_page = 0;
    bool m_zoomed = false;
    bool m_printRequested = false;
    QImage m_image;
    std::vector<int> m_drawn;
    QLabel* m_pageLabel;
    QLabel* m_picture;
    QScrollArea* m_scroll;
    QPushButton* m_next;
    QPushButton* m_previous;
    QPushButton* m_zoom;
};

}  // namespace quon
