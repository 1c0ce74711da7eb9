/*
 * Edits a comment's text, font, colours, border, alignment and figure in a modal-style form whose
 * widgets hold the working values. SetProperties keeps the given properties in props_ and loads
 * the widgets from them; Properties starts from a copy of props_ and lays the widgets' values over
 * it. CCommentLookControls puts the font, colour and border controls into a grid it is handed, and
 * works on that dialog's font by reference. UpdateControls runs on changes of the check boxes and
 * the figure kind, and decides what is enabled or visible.
 */
#include "views/common/wave_comment_dlg.h"

#include "platform/code_page_edit.h"
#include "platform/color_button.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace quon {
namespace {

// The id becomes the object name in decimal, so 1042 can be looked up as "1042". The same pointer
// comes back with its own type, which lets a creation be wrapped in place; the widget gets its
// parent later, from the layout it is added to.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The first item added to an empty combo box becomes current, so a new box starts at index 0, not
// -1.
QComboBox* Combo(int id, std::initializer_list<const char*> items)
{
    auto* box = Named(new QComboBox, id);
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    return box;
}

// Both ends are allowed values. The range also clamps: a box for 3 to 36 starts at 3, and setting
// it to 40 gives 36.
QSpinBox* Spin(int id, int low, int high)
{
    auto* spin = Named(new QSpinBox, id);
    spin->setRange(low, high);
    return spin;
}

}  // namespace

// Fills three grid rows from row on, so the caller's next free row is row + 3. The clicks keep
// references to font and pickFont, and a pointer to this object: all three must last as long as
// the dialog can be clicked.
CCommentLookControls::CCommentLookControls(QDialog& dialog, QGridLayout& grid, int row, const Ids& ids, LogFont& font,
                                           const std::function<bool(ColorRef&)>& pickColor,
                                           const std::function<bool(LogFont&)>& pickFont)
    : dialog_(dialog), pickColor_(pickColor)
{
    auto* fontButton = Named(new QPushButton(QStringLiteral("&Font")), ids.font);
    int column = 0;
    grid.addWidget(fontButton, row, column++);
    // An id of 0 means no multi-line box, and the boxes after it move one column left: transparent
    // is then in column 1 instead of 2.
    if (ids.multiLine) {
        multiLine = Named(new QCheckBox(QStringLiteral("&Multi-line")), ids.multiLine);
        grid.addWidget(multiLine, row, column++);
    }
    transparent = Named(new QCheckBox(QStringLiteral("T&ransparent")), ids.transparent);
    border = Named(new QCheckBox(QStringLiteral("&Border")), ids.border);
    grid.addWidget(transparent, row, column++);
    grid.addWidget(border, row, column);

    textColor = Named(new CColorButton, ids.textColor);
    bkgColor = Named(new CColorButton, ids.bkgColor);
    border1 = Named(new CColorButton, ids.border1);
    border2 = Named(new CColorButton, ids.border2);
    bkgLabel_ = new QLabel(QStringLiteral("Back"));
    border1Label_ = new QLabel(QStringLiteral("Top-left"));
    border2Label_ = new QLabel(QStringLiteral("Bottom-right"));
    grid.addWidget(new QLabel(QStringLiteral("Text")), row + 1, 0);
    grid.addWidget(textColor, row + 1, 1);
    grid.addWidget(bkgLabel_, row + 1, 2);
    grid.addWidget(bkgColor, row + 1, 3);
    grid.addWidget(border1Label_, row + 2, 0);
    grid.addWidget(border1, row + 2, 1);
    grid.addWidget(border2Label_, row + 2, 2);
    grid.addWidget(border2, row + 2, 3);

    // The choice is made on a copy, so a cancelled picker leaves the font as it was. An accepted
    // one is written to the caller's font at once, without waiting for the dialog's OK.
    QObject::connect(fontButton, &QPushButton::clicked, &dialog, [&font, &pickFont, &dialog] {
        LogFont f = font;
        if (pickFont ? pickFont(f) : PickFont(f, &dialog))
            font = f;
    });
    for (CColorButton* b : {textColor, bkgColor, border1, border2})
        QObject::connect(b, &QPushButton::clicked, &dialog, [this, b] { AskColor(b); });
}

// Also serves colour buttons outside this group, so they go through the same picker: pickColor_ if
// one is set, otherwise PickColor. The button keeps its colour unless the picker returns true.
void CCommentLookControls::AskColor(CColorButton* button) const
{
    ColorRef c = button->GetColor();
    if (pickColor_ ? pickColor_(c) : PickColor(c, nullptr, &dialog_))
        button->SetColor(c);
}

// The background colour can be chosen when the text is opaque or when bkgShown says it is needed
// anyway: with transparent checked and an ellipse as figure it stays enabled. The border colours
// depend on the border box alone.
void CCommentLookControls::Update(bool bkgShown) const
{
    const bool bkg = !transparent->isChecked() || bkgShown;
    bkgLabel_->setEnabled(bkg);
    bkgColor->setEnabled(bkg);
    for (QWidget* w : {static_cast<QWidget*>(border1Label_), static_cast<QWidget*>(border1),
                       static_cast<QWidget*>(border2Label_), static_cast<QWidget*>(border2)})
        w->setEnabled(border->isChecked());
}

CWaveCommentDlg::CWaveCommentDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Comment"));
    auto* grid = new QGridLayout(this);

    text_ = Named(new CCodePageTextEdit, 1042);
    // Only plain text is read back, so pasted formatting would be shown here and then lost.
    text_->setAcceptRichText(false);
    grid->addWidget(text_, 0, 0, 1, 4);

    // Takes grid rows 1 to 3, which is why the next group starts at row 4. The ids go by position,
    // and the multi-line one must not be 0, since this dialog uses that box without checking for
    // it.
    look_ = std::make_unique<CCommentLookControls>(*this, *grid, 1, CCommentLookControls::Ids{1626, 1629, 1627, 1628, 1631, 1633, 1635, 1637},
                                                   props_.font, pickColor, pickFont);

    auto* arrange = new QGroupBox(QStringLiteral("Arrange"));
    auto* ag = new QGridLayout(arrange);
    // The index of an item is the value stored in the properties (Left 0, Center 1, Right 2), here
    // and in the other combo boxes, so reordering items changes what existing comments mean.
    hAlign_ = Combo(1638, {"Left", "Center", "Right"});
    vAlign_ = Combo(1639, {"Top", "Center", "Bottom"});
    vAlignLabel_ = Named(new QLabel(QStringLiteral("Vertical")), 1641);
    ag->addWidget(new QLabel(QStringLiteral("Horizontal")), 0, 0);
    ag->addWidget(hAlign_, 0, 1);
    ag->addWidget(vAlignLabel_, 1, 0);
    ag->addWidget(vAlign_, 1, 1);
    grid->addWidget(arrange, 4, 0, 1, 4);

    auto* figure = new QGroupBox(QStringLiteral("Figure"));
    auto* fg = new QGridLayout(figure);
    // The order must match the rows of byKind in UpdateControls as well as the stored figure kind.
    kind_ = Combo(1083, {"None", "Ellipse", "Rectangle", "Arrow", "Star", "Hexagon", "Cross"});
    width_ = Spin(1081, 1, 5);
    figureColor_ = Named(new CColorButton, 1642);
    fg->addWidget(kind_, 0, 0);
    // A label shows its '&' as the underline of its key only when it has a buddy.
    auto* widthLabel = new QLabel(QStringLiteral("&Width"));
    widthLabel->setBuddy(width_);
    fg->addWidget(widthLabel, 0, 1);
    fg->addWidget(width_, 0, 2);
    fg->addWidget(figureColor_, 0, 3);
    param1Label_ = Named(new QLabel, 1172);
    param2Label_ = Named(new QLabel, 1173);
    ellipseFill_ = Combo(1176, {"No", "Yes"});
    rectFill_ = Combo(1189, {"No", "Yes"});
    rectCorner_ = Combo(1092, {"Angle", "Circle"});
    arrowDir_ = Combo(1174, {"Vertical", "Horizontal", "Upper-R", "Upper-L"});
    arrowSide_ = Combo(1175, {"Start", "End", "Both", "None"});
    starVertex_ = Spin(1082, 3, 36);
    starDeflate_ = Spin(1084, 10, 90);
    hexRotate_ = Spin(1086, 0, 90);
    crossDeflate_ = Spin(1087, 10, 100);
    fg->addWidget(param1Label_, 1, 0);
    // All six share one grid cell, as do the three second parameters below; UpdateControls leaves
    // at most one visible in each.
    for (QWidget* w : {static_cast<QWidget*>(ellipseFill_), static_cast<QWidget*>(rectFill_),
                       static_cast<QWidget*>(arrowDir_), static_cast<QWidget*>(starVertex_),
                       static_cast<QWidget*>(hexRotate_), static_cast<QWidget*>(crossDeflate_)})
        fg->addWidget(w, 1, 1);
    fg->addWidget(param2Label_, 2, 0);
    for (QWidget* w : {static_cast<QWidget*>(rectCorner_), static_cast<QWidget*>(arrowSide_),
                       static_cast<QWidget*>(starDeflate_)})
        fg->addWidget(w, 2, 1);
    grid->addWidget(figure, 5, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 6, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(figureColor_, &QPushButton::clicked, this, [this] { look_->AskColor(figureColor_); });
    for (QCheckBox* c : {look_->multiLine, look_->transparent, look_->border})
        connect(c, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    // The boxes were filled before their signals were connected, so nothing has set the first
    // state yet: kind 0 hides both parameter rows.
    UpdateControls();
}

void CWaveCommentDlg::SetProperties(const CommentProperties& p)
{
    // Assigned in place, so the font button's reference to props_.font stays good and now sees the
    // new font.
    props_ = p;
    text_->setPlainText(DecodeText(p.text));
    look_->multiLine->setChecked(p.multiLine);
    look_->Show(p);
    figureColor_->SetColor(p.figureColor);
    // An index outside the list leaves a combo box with no selection, and the spin boxes clamp, so
    // out-of-range properties come back changed from Properties.
    hAlign_->setCurrentIndex(p.hAlign);
    vAlign_->setCurrentIndex(p.vAlign);
    kind_->setCurrentIndex(p.figureKind);
    width_->setValue(p.figureWidth);
    ellipseFill_->setCurrentIndex(p.figure.ellipseFill);
    rectFill_->setCurrentIndex(p.figure.rectFill);
    rectCorner_->setCurrentIndex(p.figure.rectCorner);
    arrowDir_->setCurrentIndex(p.figure.arrowDir);
    arrowSide_->setCurrentIndex(p.figure.arrowSide);
    starVertex_->setValue(p.figure.starVertex);
    starDeflate_->setValue(p.figure.starDeflate);
    hexRotate_->setValue(p.figure.hexRotate);
    crossDeflate_->setValue(p.figure.crossDeflate);
    UpdateControls();
}

CommentProperties CWaveCommentDlg::Properties() const
{
    // Starting from props_ carries over whatever has no widget to be read from.
    CommentProperties p = props_;
    QString text = text_->toPlainText();
    // The editor gives line breaks as a bare "\n", so "a\nb" is stored as "a\r\nb" and no existing
    // "\r" gets doubled.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    p.text = EncodeText(text);
    p.multiLine = look_->multiLine->isChecked();
    look_->Read(p);
    p.figureColor = figureColor_->GetColor();
    // A box with no selection reports -1, which is stored as 0, the first item.
    p.hAlign = std::max(0, hAlign_->currentIndex());
    p.vAlign = std::max(0, vAlign_->currentIndex());
    p.figureKind = std::max(0, kind_->currentIndex());
    p.figureWidth = width_->value();
    p.figure.ellipseFill = std::max(0, ellipseFill_->currentIndex());
    p.figure.rectFill = std::max(0, rectFill_->currentIndex());
    p.figure.rectCorner = std::max(0, rectCorner_->currentIndex());
    p.figure.arrowDir = std::max(0, arrowDir_->currentIndex());
    p.figure.arrowSide = std::max(0, arrowSide_->currentIndex());
    p.figure.starVertex = starVertex_->value();
    p.figure.starDeflate = starDeflate_->value();
    p.figure.hexRotate = hexRotate_->value();
    p.figure.crossDeflate = crossDeflate_->value();
    return p;
}

// Can run at any time once the constructor has made the widgets, since it derives everything from
// their present state and changes no property values.
void CWaveCommentDlg::UpdateControls()
{
    const int kind = kind_->currentIndex();
    look_->Update(kind > kFigureNone);
    vAlign_->setEnabled(!look_->multiLine->isChecked());
    vAlignLabel_->setEnabled(!look_->multiLine->isChecked());

    struct Shown {
        QWidget* first;
        QWidget* second;
        const char* label1;
        const char* label2;
    };
    // One row per figure kind, by index: kind 4 shows starVertex_ and starDeflate_, labelled
    // Vertex and Deflate. A null widget means the kind lacks that parameter.
    const Shown byKind[] = {
        {nullptr, nullptr, "", ""},
        {ellipseFill_, nullptr, "&Fill", ""},
        {rectFill_, rectCorner_, "&Fill", "Co&rner"},
        {arrowDir_, arrowSide_, "&Direction", "Arr&ow"},
        {starVertex_, starDeflate_, "&Vertex", "D&eflate"},
        {hexRotate_, nullptr, "&Rotate", ""},
        {crossDeflate_, nullptr, "D&eflate", ""},
    };
    // With no selection (-1) the row for no figure is used. The table has seven rows, so a new
    // kind needs a row here before the upper bound is raised.
    const Shown& s = kind >= 0 && kind <= kFigureCross ? byKind[kind] : byKind[0];
    for (QWidget* w : {static_cast<QWidget*>(ellipseFill_), static_cast<QWidget*>(rectFill_),
                       static_cast<QWidget*>(rectCorner_), static_cast<QWidget*>(arrowDir_),
                       static_cast<QWidget*>(arrowSide_), static_cast<QWidget*>(starVertex_),
                       static_cast<QWidget*>(starDeflate_), static_cast<QWidget*>(hexRotate_),
                       static_cast<QWidget*>(crossDeflate_)})
        w->setVisible(w == s.first || w == s.second);
    param1Label_->setText(QString::fromLatin1(s.label1));
    param2Label_->setText(QString::fromLatin1(s.label2));
    // The buddy moves with the visible widget so that the label's shortcut key reaches it; null
    // clears the one from the previous kind.
    param1Label_->setBuddy(s.first);
    param2Label_->setBuddy(s.second);
    param1Label_->setVisible(s.first != nullptr);
    param2Label_->setVisible(s.second != nullptr);
}

}  // namespace quon
