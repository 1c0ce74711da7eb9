#pragma once
// "Edit Comment": the text, box, alignment and figure of one comment. Controls carry their numeric ids as
// object names.
#include "views/wave/core/wave_comments.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTextEdit;

namespace quon {

class CColorButton;

class CWaveCommentDlg : public QDialog {
    Q_OBJECT

public:
    explicit CWaveCommentDlg(QWidget* parent = nullptr);

    void SetProperties(const CommentProperties& properties);
    CommentProperties Properties() const;

    // What the colour and font buttons ask the user; tests put their own answers in.
    std::function<bool(ColorRef&)> pickColor;
    std::function<bool(LogFont&)> pickFont;

private:
    void UpdateControls();
    void AskColor(CColorButton* button);

    CommentProperties props_;
    QTextEdit* text_ = nullptr;
    QCheckBox* multiLine_ = nullptr;
    QCheckBox* transparent_ = nullptr;
    QCheckBox* border_ = nullptr;
    CColorButton* textColor_ = nullptr;
    CColorButton* bkgColor_ = nullptr;
    CColorButton* border1_ = nullptr;
    CColorButton* border2_ = nullptr;
    CColorButton* figureColor_ = nullptr;
    QLabel* bkgLabel_ = nullptr;
    QLabel* border1Label_ = nullptr;
    QLabel* border2Label_ = nullptr;
    QComboBox* hAlign_ = nullptr;
    QComboBox* vAlign_ = nullptr;
    QLabel* vAlignLabel_ = nullptr;
    QComboBox* kind_ = nullptr;
    QSpinBox* width_ = nullptr;
    QLabel* param1Label_ = nullptr;
    QLabel* param2Label_ = nullptr;
    QComboBox* ellipseFill_ = nullptr;
    QComboBox* rectFill_ = nullptr;
    QComboBox* rectCorner_ = nullptr;
    QComboBox* arrowDir_ = nullptr;
    QComboBox* arrowSide_ = nullptr;
    QSpinBox* starVertex_ = nullptr;
    QSpinBox* starDeflate_ = nullptr;
    QSpinBox* hexRotate_ = nullptr;
    QSpinBox* crossDeflate_ = nullptr;
};

}  // namespace quon
