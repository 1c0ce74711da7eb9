#pragma once
// "Edit Comment": the text, box, alignment and figure of one comment. Controls carry their numeric ids as
// object names.
#include "platform/color_button.h"
#include "views/common/core/wave_comments.h"

#include <QCheckBox>
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QTextEdit;

namespace quon {

// What both comment dialogs set alike: the font button, Multi-line (where there is one), Transparent and
// Border in one row, and the text, background and border colours with their labels in the two rows below.
// The controls carry the ids given as object names; the font and the pickers are the dialog's own.
class CCommentLookControls {
public:
    struct Ids {
        int font, multiLine, transparent, border, textColor, bkgColor, border1, border2;  // multiLine 0: none
    };
    CCommentLookControls(QDialog& dialog, QGridLayout& grid, int row, const Ids& ids, LogFont& font,
                         const std::function<bool(ColorRef&)>& pickColor,
                         const std::function<bool(LogFont&)>& pickFont);

    // The look's flags and colours into the controls, and back.
    template <class Look>
    void Show(const Look& look)
    {
        transparent->setChecked(look.transparent);
        border->setChecked(look.border);
        textColor->SetColor(look.textColor);
        bkgColor->SetColor(look.bkgColor);
        border1->SetColor(look.borderColor1);
        border2->SetColor(look.borderColor2);
    }
    template <class Look>
    void Read(Look& look) const
    {
        look.transparent = transparent->isChecked();
        look.border = border->isChecked();
        look.textColor = textColor->GetColor();
        look.bkgColor = bkgColor->GetColor();
        look.borderColor1 = border1->GetColor();
        look.borderColor2 = border2->GetColor();
    }
    // The background colour counts unless the box is transparent (or `bkgShown` says it still shows);
    // the border colours only with the border.
    void Update(bool bkgShown) const;
    void AskColor(CColorButton* button) const;

    QCheckBox* multiLine = nullptr;
    QCheckBox* transparent = nullptr;
    QCheckBox* border = nullptr;
    CColorButton* textColor = nullptr;
    CColorButton* bkgColor = nullptr;
    CColorButton* border1 = nullptr;
    CColorButton* border2 = nullptr;

private:
    QDialog& dialog_;
    const std::function<bool(ColorRef&)>& pickColor_;
    QLabel* bkgLabel_ = nullptr;
    QLabel* border1Label_ = nullptr;
    QLabel* border2Label_ = nullptr;
};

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

    CommentProperties props_;
    QTextEdit* text_ = nullptr;
    std::unique_ptr<CCommentLookControls> look_;
    CColorButton* figureColor_ = nullptr;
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
