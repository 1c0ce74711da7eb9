/*
 * Lets the user edit a title with its font, colours and border in a modal form. The caller fills
 * it with SetValues and reads Title and Look back after the dialog is accepted. The check boxes
 * and colour buttons hold their own values while the dialog is open; look_ holds the rest, above
 * all the font, which has no control that stores it. UpdateControls follows the two check boxes
 * and greys out the colours that have no effect.
 */
#include "views/wave/wave_title_comment_dlg.h"

#include "platform/color_button.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace quon {
namespace {

constexpr int kTitleLimit = 80;

template <class W>
W* Named(W* widget, int id)
{
    // Returns the widget with its own type, so creating, naming and storing it fit in one
    // expression.
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CWaveTitleCommentDlg::CWaveTitleCommentDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Title Comment"));
    auto* grid = new QGridLayout(this);
    text_ = Named(new QLineEdit, 1041);
    text_->setMaxLength(kTitleLimit);
    grid->addWidget(text_, 0, 0, 1, 4);
    auto* font = Named(new QPushButton(QStringLiteral("&Font")), 1604);
    transparent_ = Named(new QCheckBox(QStringLiteral("T&ransparent")), 1603);
    border_ = Named(new QCheckBox(QStringLiteral("&Border")), 1602);
    grid->addWidget(font, 1, 0);
    grid->addWidget(transparent_, 1, 1);
    grid->addWidget(border_, 1, 2);
    textColor_ = Named(new CColorButton, 1727);
    bkgColor_ = Named(new CColorButton, 1728);
    border1_ = Named(new CColorButton, 1729);
    border2_ = Named(new CColorButton, 1730);
    bkgLabel_ = new QLabel(QStringLiteral("Back"));
    border1Label_ = new QLabel(QStringLiteral("Top-left"));
    border2Label_ = new QLabel(QStringLiteral("Bottom-right"));
    grid->addWidget(new QLabel(QStringLiteral("Text")), 2, 0);
    grid->addWidget(textColor_, 2, 1);
    grid->addWidget(bkgLabel_, 2, 2);
    grid->addWidget(bkgColor_, 2, 3);
    grid->addWidget(border1Label_, 3, 0);
    grid->addWidget(border1_, 3, 1);
    grid->addWidget(border2Label_, 3, 2);
    grid->addWidget(border2_, 3, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 4, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(font, &QPushButton::clicked, this, [this] {
        // The picker works on a copy, so a cancelled choice leaves the stored font as it was. The
        // new font shows up only in the result of Look.
        LogFont f = look_.font;
        if (pickFont ? pickFont(f) : PickFont(f, this))
            look_.font = f;
    });
    for (CColorButton* b : {textColor_, bkgColor_, border1_, border2_})
        connect(b, &QPushButton::clicked, this, [this, b] { AskColor(b); });
    for (QCheckBox* c : {transparent_, border_})
        connect(c, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // The connections above react only to changes, so the first enabled state has to be set here.
    UpdateControls();
}

void CWaveTitleCommentDlg::AskColor(CColorButton* button)
{
    // An injected pickColor takes the place of the platform dialog; the button changes only when
    // the picker returns true.
    ColorRef c = button->GetColor();
    if (pickColor ? pickColor(c) : PickColor(c, nullptr, this))
        button->SetColor(c);
}

void CWaveTitleCommentDlg::SetValues(const std::string& title, const TitleCommentLook& look, int maxLength)
{
    look_ = look;
    // A limit of 200 becomes 80 and a negative one becomes 0. It is set before the text, so a
    // longer title is cut as it is entered, and it counts characters of the decoded text, not
    // bytes.
    text_->setMaxLength(std::clamp(maxLength, 0, kTitleLimit));
    text_->setText(DecodeText(title));
    transparent_->setChecked(look.transparent);
    border_->setChecked(look.border);
    textColor_->SetColor(look.textColor);
    bkgColor_->SetColor(look.bkgColor);
    border1_->SetColor(look.borderColor1);
    border2_->SetColor(look.borderColor2);
    // toggled is not emitted when a box already has the wanted state, so the controls are updated
    // here in any case.
    UpdateControls();
}

std::string CWaveTitleCommentDlg::Title() const { return EncodeText(text_->text()); }

TitleCommentLook CWaveTitleCommentDlg::Look() const
{
    // Starts from the stored look, so the font and whatever has no control here come back
    // unchanged.
    TitleCommentLook look = look_;
    look.transparent = transparent_->isChecked();
    look.border = border_->isChecked();
    look.textColor = textColor_->GetColor();
    look.bkgColor = bkgColor_->GetColor();
    look.borderColor1 = border1_->GetColor();
    look.borderColor2 = border2_->GetColor();
    return look;
}

void CWaveTitleCommentDlg::UpdateControls()
{
    // Disabling affects only what can be clicked: the colours of greyed buttons are still returned
    // by Look and are there again when the box is switched back.
    bkgLabel_->setEnabled(!transparent_->isChecked());
    bkgColor_->setEnabled(!transparent_->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(border1Label_), static_cast<QWidget*>(border1_),
                       static_cast<QWidget*>(border2Label_), static_cast<QWidget*>(border2_)})
        w->setEnabled(border_->isChecked());
}

}  // namespace quon
