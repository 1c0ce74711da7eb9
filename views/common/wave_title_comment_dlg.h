#pragma once
// "Edit Title Comment": the title text and how the title band looks.
#include "views/common/wave_comment_dlg.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;

namespace quon {

class CWaveTitleCommentDlg : public QDialog {
    Q_OBJECT

public:
    explicit CWaveTitleCommentDlg(QWidget* parent = nullptr);

    // The title's bytes, its look and the longest title the caller takes (never above 80).
    void SetValues(const std::string& title, const TitleCommentLook& look, int maxLength);
    std::string Title() const;
    TitleCommentLook Look() const;

    std::function<bool(ColorRef&)> pickColor;
    std::function<bool(LogFont&)> pickFont;

private:
    TitleCommentLook look_;
    QLineEdit* text_ = nullptr;
    std::unique_ptr<CCommentLookControls> controls_;
};

}  // namespace quon
