/*
 * Edits a title and its look in a dialog whose look controls are shared with the comment dialog.
 * SetValues loads the caller's values, and after the dialog closes Title and Look read them back.
 * The font has no control holding its value, so it lives in look_, to which the shared controls
 * were given a reference.
 */
#include "views/common/wave_title_comment_dlg.h"

#include "platform/code_page_edit.h"
#include "platform/text_codec.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>

namespace quon {
namespace {

constexpr int kTitleLimit = 80;

template <class W>
W* Named(W* widget, int id)
{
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
    KeepToCodePage(text_);
    grid->addWidget(text_, 0, 0, 1, 4);
    // Multi-line id 0 means no such box. The controls start at grid row 1 and take three rows,
    // which puts the buttons in row 4.
    controls_ = std::make_unique<CCommentLookControls>(*this, *grid, 1, CCommentLookControls::Ids{1604, 0, 1603, 1602, 1727, 1728, 1729, 1730},
                                                       look_.font, pickColor, pickFont);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 4, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QCheckBox* c : {controls_->transparent, controls_->border})
        connect(c, &QCheckBox::toggled, this, [this] { controls_->Update(false); });
    // toggled fires only on a change, so the initial state needs its own call.
    controls_->Update(false);
}

void CWaveTitleCommentDlg::SetValues(const std::string& title, const TitleCommentLook& look, int maxLength)
{
    // Assigned in place, so the font reference given to the controls stays valid.
    look_ = look;
    // Set before the text, because QLineEdit cuts text to the current limit. A maxLength of 200
    // becomes 80, and -5 becomes 0.
    text_->setMaxLength(std::clamp(maxLength, 0, kTitleLimit));
    text_->setText(DecodeText(title));
    controls_->Show(look);
    controls_->Update(false);
}

std::string CWaveTitleCommentDlg::Title() const { return EncodeText(text_->text()); }

TitleCommentLook CWaveTitleCommentDlg::Look() const
{
    // Starts from look_ to carry the font along; Read fills in only flags and colours.
    TitleCommentLook look = look_;
    controls_->Read(look);
    return look;
}

}  // namespace quon
