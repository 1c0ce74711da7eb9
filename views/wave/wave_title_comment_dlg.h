#pragma once
// "Edit Title Comment": the title text and how the title band looks.
#include "views/wave/core/wave_comments.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quon {

class CColorButton;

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
    void UpdateControls();
    void AskColor(CColorButton* button);

    TitleCommentLook look_;
    QLineEdit* text_ = nullptr;
    QCheckBox* transparent_ = nullptr;
    QCheckBox* border_ = nullptr;
    CColorButton* textColor_ = nullptr;
    CColorButton* bkgColor_ = nullptr;
    CColorButton* border1_ = nullptr;
    CColorButton* border2_ = nullptr;
    QLabel* bkgLabel_ = nullptr;
    QLabel* border1Label_ = nullptr;
    QLabel* border2Label_ = nullptr;
};

}  // namespace quon
