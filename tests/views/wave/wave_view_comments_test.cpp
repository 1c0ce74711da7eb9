/*
 * Checks what CWaveView draws and edits on top of the waveforms: graph names, the title band and
 * comments, and how comments travel through the header's buffer. The drawing tests lay out a view
 * at 300 x 200, draw one layer into a white image of that size and look for vivid colours at known
 * pixels. ProbeView counts the saves of the settings and gives fixed answers about what is on
 * screen. The runDialog and pickColor hooks answer in place of the user, so no test waits for
 * input.
 */
#include "views/wave/wave_view.h"

#include "document/wave_setting_file.h"
#include "formats/wave_head_info.h"
#include "platform/qt_color.h"
#include "support/header_and_view.h"
#include "views/common/core/bare_settings.h"
#include "views/common/core/fake_setup_source.h"
#include "views/common/wave_comment_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <memory>

namespace quon {
namespace {

// One fixed screen is handed to the view, whatever monitors the machine has.
const std::vector<Rect> kScreen = {{0, 0, 1920, 1080}};

// Each part of a label or box gets its own pure colour, so a matching pixel tells which part was
// drawn there.
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kYellow = Rgb(255, 255, 0);
// Texts are checked by the presence of their colour: drawn without smoothing, every glyph pixel has it,
// whichever family the machine gives.
constexpr std::uint8_t kNonAntialiased = 3;

// Turns the view's outside dependencies into values a test can set or read: `saves` counts the
// requests to store the settings, and `anchorOnScreen` decides whether the anchor of an arrow
// comment counts as visible.
class ProbeView : public CWaveView {
public:
    ProbeView() : CWaveView(kScreen) {}
    int saves = 0;
    bool anchorOnScreen = true;
    void SaveViewSettings() override { ++saves; }
    bool IsIndexOnScreen(unsigned, int, int) override { return anchorOnScreen; }
    bool IsPointInGraph(QPoint) override { return true; }
};

// A view of `graphs` empty graphs laid out in 300 x 200, title band on.
struct Fixture {
    explicit Fixture(int graphs)
    {
        // The title flag has to be in the settings before UpdateLayoutFor runs, because the tests
        // rely on a title band that is not empty.
        WaveViewSettings s = test::BareSettings();
        s.title = true;
        view.Settings() = s;
        header.facts.graphCount = graphs;
        header.facts.verticalDivisions = 10;
        view.SetupFromHeader(header, {});
        view.resize(302, 202);
        // The layout is given these numbers directly. They match the size of the image in Draw, so
        // layout rectangles can be used as pixel positions there.
        WaveClientMetrics m;
        m.width = 300;
        m.height = 200;
        m.scrollBarHeight = 17;
        m.remarkTextHeight = 14;
        view.UpdateLayoutFor(m, false);
    }
    QImage Draw(const std::function<void(QPainter&)>& draw) const
    {
        // The format has no alpha and the fill is white, so colours can be compared exactly and an
        // untouched pixel reads as white.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        draw(p);
        return image;
    }
    test::FakeSetupSource header;
    ProbeView view;
};

ColorRef At(const QImage& image, int x, int y) { return ToColorRef(image.pixelColor(x, y)); }

// Looks for an exact match. Right and bottom are exclusive, as in the layout rectangles, and an
// empty rectangle gives false.
bool HasColourIn(const QImage& image, const Rect& r, ColorRef color)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (At(image, x, y) == color)
                return true;
    return false;
}

// Fill, text and the two border colours all differ. The tests expect borderColor1 at the top left
// corner of a label and borderColor2 at the bottom right.
GraphNameLook OpaqueNames(int position)
{
    GraphNameLook look;
    look.transparent = false;
    look.border = true;
    look.position = position;
    look.textColor = kBlack;
    look.bkgColor = kYellow;
    look.borderColor1 = kRed;
    look.borderColor2 = kBlue;
    look.font.height = -11;
    look.font.quality = kNonAntialiased;
    return look;
}

// Two opposite corners cover all four edge distances: 4 from the left, 5 from the top, 3 from the
// right and 4 from the bottom.
TEST(WaveViewGraphNames, LabelsSitInTheirCornerOfEveryGraphWithFillAndFrame)
{
    Fixture f(2);
    ASSERT_EQ(f.view.GetNameGraphCount(), 2);
    for (int pos : {kNameLeftTop, kNameRightBottom}) {
        SCOPED_TRACE(pos);
        f.view.SetGraphNameLook(OpaqueNames(pos));
        const QImage image = f.Draw([&](QPainter& p) { f.view.DrawGraphNames(&p); });
        for (int g = 0; g < 2; ++g) {
            const Rect graph = f.view.Layout().graph[static_cast<std::size_t>(g)];
            const Rect r = f.view.GraphNameLabelRect(g);
            ASSERT_FALSE(r.IsEmpty());
            if (pos == kNameLeftTop) {
                EXPECT_EQ(r.left, graph.left + 4);
                EXPECT_EQ(r.top, graph.top + 5);
            } else {
                EXPECT_EQ(r.right, graph.right - 3);
                EXPECT_EQ(r.bottom, graph.bottom - 4);
            }
            EXPECT_EQ(At(image, r.left, r.top), kRed);
            // The right and bottom edges are exclusive, so the last pixel of the frame is one less
            // in both directions.
            EXPECT_EQ(At(image, r.right - 1, r.bottom - 1), kBlue);
            EXPECT_EQ(At(image, r.left + 1, r.top + 1), kYellow);
            EXPECT_TRUE(HasColourIn(image, r, kBlack)) << "the name is written";
            // A patch of 2 x 2 pixels just outside the top left corner must not have the fill
            // colour: the label may not spill over its rectangle.
            EXPECT_FALSE(HasColourIn(image, {r.left - 3, r.top - 3, r.left - 1, r.top - 1}, kYellow));
        }
    }
}

// Yellow is used only for the label's fill, so a picture without any yellow has no label. A single
// graph gets none even though its look is shown and opaque.
TEST(WaveViewGraphNames, NoLabelForASingleGraphOrWhenHidden)
{
    Fixture one(1);
    one.view.SetGraphNameLook(OpaqueNames(0));
    const QImage single = one.Draw([&](QPainter& p) { one.view.DrawGraphNames(&p); });
    EXPECT_FALSE(HasColourIn(single, {0, 0, 300, 200}, kYellow));

    Fixture two(2);
    GraphNameLook hidden = OpaqueNames(0);
    hidden.shown = false;
    two.view.SetGraphNameLook(hidden);
    const QImage none = two.Draw([&](QPainter& p) { two.view.DrawGraphNames(&p); });
    EXPECT_FALSE(HasColourIn(none, {0, 0, 300, 200}, kYellow));
}

TEST(WaveViewTitle, BandIsFilledFramedAndTheLabelCentred)
{
    Fixture f(1);
    TitleCommentLook look;
    look.transparent = false;
    look.bkgColor = kYellow;
    look.borderColor1 = kRed;
    look.borderColor2 = kBlue;
    look.textColor = kBlack;
    look.font.height = -12;
    look.font.quality = kNonAntialiased;
    f.view.SetTitleLook(look);
    const Rect band = f.view.GetTitleBand();
    ASSERT_FALSE(band.IsEmpty());
    const QImage image = f.Draw([&](QPainter& p) { f.view.DrawTitleComment(&p, "Title", "G1"); });
    EXPECT_EQ(At(image, band.left, band.top), kRed);
    EXPECT_EQ(At(image, band.right - 1, band.bottom - 1), kBlue);
    // Taken at the far left, near the bottom, where the centred text does not reach, so the fill
    // itself is seen.
    EXPECT_EQ(At(image, band.left + 1, band.bottom - 2), kYellow);
    // The limits start crossed over, so the first text pixel sets both. If no text is drawn they
    // stay crossed and the ASSERT_LT below fails.
    int lo = band.right, hi = band.left;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x)
            if (At(image, x, y) == kBlack) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    ASSERT_LT(lo, hi) << "the label is drawn";
    // The middle of the glyph pixels is only near the middle of the band, since the blank space
    // beside the letters depends on the font; 3 pixels are allowed for that.
    EXPECT_NEAR((lo + hi) / 2.0, (band.left + band.right) / 2.0, 3.0);

    // Only `shown` changes and the look stays opaque, so a missing fill can only come from hiding.
    look.shown = false;
    f.view.SetTitleLook(look);
    const QImage hidden = f.Draw([&](QPainter& p) { f.view.DrawTitleComment(&p, "Title", "G1"); });
    EXPECT_FALSE(HasColourIn(hidden, band, kYellow));
}

// ---------------------------------------------------------------------------------------------------------
// Comments

CommentDefaults VividDefaults()
{
    CommentDefaults d;
    // The border is asked for and the transparent style is left out, so both frame and fill
    // appear. With no figure either, box and text are all that is drawn.
    d.style = kCommentBorder;
    d.bkgColor = kYellow;
    d.borderColor1 = kRed;
    d.borderColor2 = kBlue;
    d.textColor = kBlack;
    d.figureKind = kFigureNone;
    d.font.height = -11;
    d.font.quality = kNonAntialiased;
    return d;
}

TEST(WaveViewComments, PlacedCommentIsCurrentAndDrawnWithItsBox)
{
    Fixture f(1);
    f.view.SetCommentDefaults(VividDefaults());
    // The corners are given in reverse, (120, 80) first and (40, 50) second; the stored rectangle
    // has them in order.
    ASSERT_TRUE(f.view.PlaceNewComment(120, 80, 40, 50, 0, 0, 0, 0, 0, 0));
    ASSERT_EQ(f.view.Comments().size(), 1u);
    CWaveComment* c = f.view.CurrentComment();
    ASSERT_EQ(c, f.view.GetCommentAt(0));
    EXPECT_EQ(c->rect, (Rect{40, 50, 120, 80}));
    // QRect takes a width and a height: 120 - 40 = 80 and 80 - 50 = 30.
    EXPECT_EQ(f.view.CommentTrackerRect(), QRect(40, 50, 80, 30));
    // An index past the end or below zero gives null.
    EXPECT_EQ(f.view.GetCommentAt(1), nullptr);
    EXPECT_EQ(f.view.GetCommentAt(-1), nullptr);
    c->text = "Hi";
    const QImage image = f.Draw([&](QPainter& p) { f.view.DrawComments(&p); });
    EXPECT_EQ(At(image, 40, 50), kRed);
    // The rectangle ends before (120, 80), so (119, 79) is its last pixel.
    EXPECT_EQ(At(image, 119, 79), kBlue);
    EXPECT_EQ(At(image, 41, 51), kYellow);
    EXPECT_TRUE(HasColourIn(image, {42, 52, 118, 78}, kBlack));
    EXPECT_EQ(At(image, 39, 49), kWhite);
}

// Each case draws one comment and looks at (41, 51), just inside the border: it is yellow exactly
// when the box was drawn. A placeholder, an arrow comment whose anchor is off screen and a comment
// bound to another group must leave it alone.
TEST(WaveViewComments, KindsAndGroupsThatAreNotDrawn)
{
    struct Case {
        const char* name;
        std::uint32_t kindBits;
        bool groupBound;
        int group;
        bool anchorOnScreen;
        bool drawn;
    } cases[] = {
        {"text box", 0, false, -1, true, true},
        {"placeholder", kPlacePlaceholder, false, -1, true, false},
        {"arrow comment, anchor on screen", kPlaceArrowComment, false, -1, true, true},
        {"arrow comment, anchor off screen", kPlaceArrowComment, false, -1, false, false},
        {"bound to the shown group", 0, true, 0, true, true},
        {"bound to another group", 0, true, 4, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fixture f(1);
        // The defaults are set before the comment is placed, because a new comment takes its look
        // from them.
        f.view.SetCommentDefaults(VividDefaults());
        f.view.anchorOnScreen = k.anchorOnScreen;
        f.view.PlaceNewComment(40, 50, 120, 80, k.kindBits, 0, 0, 0, 0, 0);
        CWaveComment* c = f.view.CurrentComment();
        if (k.groupBound)
            c->style |= kCommentGroupBound;
        c->group = k.group;
        const QImage image = f.Draw([&](QPainter& p) { f.view.DrawComments(&p); });
        EXPECT_EQ(At(image, 41, 51) == kYellow, k.drawn);
    }
}

TEST(WaveViewComments, FiguresAreDrawnInTheFigureColour)
{
    // The loop relies on the figure kinds being consecutive numbers from the ellipse to the cross.
    for (int kind = kFigureEllipse; kind <= kFigureCross; ++kind) {
        SCOPED_TRACE(kind);
        Fixture f(1);
        CommentDefaults d = VividDefaults();
        // Replaces the whole style, so the border goes as well as the fill, and green can come
        // only from the figure.
        d.style = kCommentTransparent;
        d.figureKind = kind;
        d.figureColor = kGreen;
        d.figureWidth = 2;
        f.view.SetCommentDefaults(d);
        f.view.PlaceNewComment(40, 40, 140, 140, 0, 0, 0, 0, 0, 0);
        const QImage image = f.Draw([&](QPainter& p) { f.view.DrawComments(&p); });
        EXPECT_TRUE(HasColourIn(image, {40, 40, 140, 140}, kGreen));
        // Columns 0 to 38 are searched. Column 39 is left out, since a line two pixels wide along
        // the box edge may touch it.
        EXPECT_FALSE(HasColourIn(image, {0, 0, 39, 200}, kGreen)) << "nothing outside the box";
    }
}

TEST(WaveViewComments, InPlaceEditTakesTheTextBackIntoTheComment)
{
    Fixture f(1);
    // The editors are child widgets, and Qt shows a child only once its parent is shown.
    f.view.show();
    f.view.SetCommentDefaults(VividDefaults());
    // This box is only 10 pixels high, less than the 21 the editor needs at least, so the height
    // check below covers an editor that grows past its box.
    f.view.PlaceNewComment(40, 50, 160, 60, 0, 0, 0, 0, 0, 0);
    CWaveComment* first = f.view.CurrentComment();
    first->text = "old";
    f.view.BeginCommentEdit(first);
    // The single-line and the multi-line editor have the same object name; only the widget type
    // tells them apart.
    auto* edit = f.view.findChild<QLineEdit*>(QStringLiteral("20004"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    EXPECT_EQ(edit->geometry().topLeft(), QPoint(40, 50));
    EXPECT_GE(edit->height(), 11 + 10) << "at least the font height plus 10";
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("new "));
    // U+00E9 must come back as the one byte 0xE9; UTF-8 would have stored two bytes.
    edit->insert(QString(QChar(0xE9)));
    // Committing copies the text but leaves the editor open, and the steps below go on using it.
    EXPECT_EQ(f.view.CommitCommentEdit(first), edit);
    EXPECT_EQ(first->text, "new \xe9") << "kept as single-byte text";

    // Placing a comment makes it current while the edit still runs; the next edit commits the running one
    // into the comment it was opened on, not into the new current one.
    f.view.PlaceNewComment(40, 100, 160, 150, 0, 0, 0, 0, 0, 0);
    CWaveComment* second = f.view.CurrentComment();
    edit->setText(QStringLiteral("final"));
    // Set before the edit begins, because this style decides whether a QTextEdit or a QLineEdit is
    // created.
    second->style |= kCommentMultiLine;
    f.view.BeginCommentEdit(second);
    EXPECT_EQ(first->text, "final");
    EXPECT_EQ(second->text, "");
    auto* multi = f.view.findChild<QTextEdit*>(QStringLiteral("20004"));
    ASSERT_NE(multi, nullptr);
    QTest::keyClicks(multi, QStringLiteral("a"));
    QTest::keyClick(multi, Qt::Key_Return);
    QTest::keyClicks(multi, QStringLiteral("b"));
    // Beginning an edit on null commits the running one and opens no other.
    f.view.BeginCommentEdit(nullptr);
    // The Return key is stored as carriage return plus line feed.
    EXPECT_EQ(second->text, "a\r\nb");
    EXPECT_EQ(f.view.CommentEdit(), nullptr);
    // No events are processed in between, so the editor has to be gone as soon as the call
    // returns.
    EXPECT_EQ(f.view.findChild<QWidget*>(QStringLiteral("20004")), nullptr);
    EXPECT_EQ(f.view.CommitCommentEdit(second), nullptr);
}

// Deleting the comment being edited used to leave the edit pointing at freed memory; the next edit wrote
// into it.
TEST(WaveViewComments, DeleteCommandEndsTheEditOfTheDeletedComment)
{
    Fixture f(1);
    f.view.show();
    f.view.PlaceNewComment(10, 10, 60, 40, 0, 0, 0, 0, 0, 0);
    f.view.PlaceNewComment(70, 10, 120, 40, 0, 0, 0, 0, 0, 0);
    // Kept as a pointer to show that deleting another comment does not move this one in memory.
    CWaveComment* kept = f.view.GetCommentAt(0);
    f.view.BeginCommentEdit(f.view.CurrentComment());
    ASSERT_TRUE(f.view.OnCommentCommand(ID_COMMENT_DELETE));
    EXPECT_EQ(f.view.Comments().size(), 1u);
    EXPECT_EQ(f.view.GetCommentAt(0), kept);
    // The remaining comment does not become the current one by itself.
    EXPECT_EQ(f.view.CurrentComment(), nullptr);
    EXPECT_EQ(f.view.CommentEdit(), nullptr);
    EXPECT_TRUE(f.view.CommentTrackerRect().isEmpty());
    f.view.BeginCommentEdit(kept);  // must not commit into the deleted one
    // An edit is running on `kept` at this point; deleting all comments has to end it too.
    f.view.DeleteAllComments();
    EXPECT_TRUE(f.view.Comments().empty());
    EXPECT_EQ(f.view.CommentEdit(), nullptr);
    EXPECT_TRUE(f.view.OnCommentCommand(ID_COMMENT_DELETE)) << "no current comment: nothing happens";
}

TEST(WaveViewComments, TitleAndValueEdits)
{
    Fixture f(1);
    f.view.show();
    ASSERT_TRUE(f.view.BeginTitleEdit(QStringLiteral("Run"), 5));
    // The second call is refused and the first edit goes on with its own text.
    EXPECT_FALSE(f.view.BeginTitleEdit(QStringLiteral("again"), 5)) << "one at a time";
    auto* title = f.view.findChild<QLineEdit*>(QStringLiteral("20005"));
    ASSERT_EQ(title, f.view.TitleEdit());
    EXPECT_EQ(title->geometry().top(), f.view.GetTitleBand().top);
    // Moves the cursor to the end without selecting, so the typed characters are added and do not
    // replace the text.
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" 12345"));
    // "Run" and " 12345" together have 9 characters; the limit of 5 keeps "Run 1".
    EXPECT_EQ(f.view.GetTitleEditText(), QStringLiteral("Run 1")) << "limited to the given length";
    f.view.EndTitleEdit();
    EXPECT_EQ(f.view.GetTitleEditText(), QString());

    double value = 0;
    // With no value edit open there is no number to read, and the call says so with false.
    EXPECT_FALSE(f.view.GetValueEditNumber(&value));
    ASSERT_TRUE(f.view.BeginValueEdit(QRect(5, 5, 60, 20), QStringLiteral("1.5k")));
    ASSERT_NE(f.view.findChild<QLineEdit*>(QStringLiteral("20007")), nullptr);
    // The text starts out selected, so the first key typed replaces it.
    EXPECT_TRUE(f.view.ValueEdit()->hasSelectedText());
    ASSERT_TRUE(f.view.GetValueEditNumber(&value));
    // The suffix k multiplies by a thousand: 1.5k is read as 1500.
    EXPECT_DOUBLE_EQ(value, 1500.0);
    f.view.EndValueEdit();
    EXPECT_EQ(f.view.ValueEdit(), nullptr);
}

// A toggle has to change the setting, the check mark and the save count together. The starting
// value is read first, since the title starts switched on by the fixture and the others come from
// the bare settings.
TEST(WaveViewComments, ToggleCommandsFlipTheirSettingAndSave)
{
    struct Case {
        int id;
        std::function<bool(const WaveViewSettings&)> flag;
    } cases[] = {
        {ID_TITLE_TRANSPARENT, [](const WaveViewSettings& s) { return s.titleTransparent; }},
        {ID_TITLE_BORDER, [](const WaveViewSettings& s) { return s.titleBorder; }},
        {ID_TITLE_COMMENT, [](const WaveViewSettings& s) { return s.title; }},
        {ID_GRAPH_NAME, [](const WaveViewSettings& s) { return s.graphName; }},
        {ID_GRAPH_NAME_TRANSPARENT, [](const WaveViewSettings& s) { return s.graphNameTransparent; }},
        {ID_GRAPH_NAME_BORDER, [](const WaveViewSettings& s) { return s.graphNameBorder; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new fixture for each command, so the save count starts at zero and one command cannot
        // affect the next.
        Fixture f(2);
        const bool before = c.flag(f.view.Settings());
        EXPECT_EQ(f.view.CommentCommandState(c.id).checked, before);
        ASSERT_TRUE(f.view.OnCommentCommand(c.id));
        EXPECT_EQ(c.flag(f.view.Settings()), !before);
        EXPECT_EQ(f.view.CommentCommandState(c.id).checked, !before);
        EXPECT_EQ(f.view.saves, 1);
    }
}

TEST(WaveViewComments, ColourCommandsAndTheirEnableRules)
{
    Fixture f(2);
    int asked = 0;
    // Returning true stands for a chosen colour, passed back through the reference; false, used
    // further down, stands for a cancelled picker.
    f.view.pickColor = [&](ColorRef& c) {
        ++asked;
        c = kGreen;
        return true;
    };
    // A transparent title has no fill to colour and one without a border has no border to colour,
    // so those two commands are disabled.
    f.view.Settings().titleTransparent = true;
    f.view.Settings().titleBorder = false;
    EXPECT_FALSE(f.view.CommentCommandState(ID_TITLE_BKG_COLOR).enabled);
    EXPECT_FALSE(f.view.CommentCommandState(ID_TITLE_BORDER_COLOR1).enabled);
    f.view.OnCommentCommand(ID_TITLE_TEXT_COLOR);
    EXPECT_EQ(f.view.Settings().titleTextColor, kGreen);
    f.view.OnCommentCommand(ID_GRAPH_NAME_BORDER_COLOR2);
    EXPECT_EQ(f.view.Settings().graphNameBorderColor2, kGreen);

    // Graph-name position: only a change saves; the item of the position is checked.
    f.view.saves = 0;
    // The position commands are consecutive, so LEFT_TOP + 3 selects position 3. The first call
    // changes the setting and saves; the same call again finds nothing to change, and the count
    // stays at 1.
    f.view.OnCommentCommand(ID_GRAPH_NAME_LEFT_TOP + 3);
    EXPECT_EQ(f.view.Settings().graphNamePos, 3);
    f.view.OnCommentCommand(ID_GRAPH_NAME_LEFT_TOP + 3);
    EXPECT_EQ(f.view.saves, 1);
    EXPECT_TRUE(f.view.CommentCommandState(ID_GRAPH_NAME_LEFT_TOP + 3).checked);
    EXPECT_FALSE(f.view.CommentCommandState(ID_GRAPH_NAME_LEFT_TOP).checked);

    // Comment commands act on the current comment and become the defaults of new ones.
    EXPECT_FALSE(f.view.CommentCommandState(ID_COMMENT_TEXT_COLOR).enabled);
    f.view.PlaceNewComment(10, 10, 60, 40, 0, 0, 0, 0, 0, 0);
    CWaveComment* c = f.view.CurrentComment();
    // Clears whatever the defaults gave the comment: without a border and a figure, their colour
    // commands must be disabled.
    c->style = 0;
    c->figureKind = kFigureNone;
    EXPECT_FALSE(f.view.CommentCommandState(ID_COMMENT_BORDER_COLOR1).enabled);
    EXPECT_FALSE(f.view.CommentCommandState(ID_COMMENT_LINE_COLOR).enabled);
    f.view.OnCommentCommand(ID_COMMENT_BKG_COLOR);
    EXPECT_EQ(c->bkgColor, kGreen);
    EXPECT_EQ(f.view.Settings().commentBkgColor, kGreen);
    f.view.OnCommentCommand(ID_COMMENT_BORDER);
    // The toggle changes the comment itself as well as the style kept in the settings for later
    // ones.
    EXPECT_TRUE(c->style & kCommentBorder);
    EXPECT_TRUE(f.view.CommentCommandState(ID_COMMENT_BORDER).checked);
    EXPECT_EQ(f.view.Settings().commentStyle & kCommentBorder, static_cast<int>(kCommentBorder));

    f.view.pickColor = [](ColorRef&) { return false; };
    f.view.saves = 0;
    f.view.OnCommentCommand(ID_COMMENT_TEXT_COLOR);
    EXPECT_EQ(f.view.saves, 0) << "a cancelled picker changes nothing";
}

TEST(WaveViewComments, PropertyDialogFreesTheCommentFromItsGroup)
{
    Fixture f(1);
    f.view.PlaceNewComment(10, 10, 60, 40, 0, 0, 0, 0, 0, 0);
    CWaveComment* c = f.view.CurrentComment();
    c->style |= kCommentGroupBound;
    c->group = 3;
    // Takes the place of running the dialog: it fills in the controls by object name and returns
    // true as if OK had been pressed. The view then reads the values from the dialog.
    f.view.runDialog = [](QDialog& dlg) {
        dlg.findChild<QComboBox*>(QStringLiteral("1638"))->setCurrentIndex(2);  // right
        dlg.findChild<QComboBox*>(QStringLiteral("1083"))->setCurrentIndex(kFigureCross);
        dlg.findChild<QTextEdit*>(QStringLiteral("1042"))->setPlainText(QStringLiteral("note"));
        return true;
    };
    ASSERT_TRUE(f.view.OnCommentCommand(ID_COMMENT_PROPERTY));
    // Accepting the dialog clears both the group number, now -1 for no group, and the bound style,
    // although no group control was touched.
    EXPECT_EQ(c->group, -1);
    EXPECT_EQ(c->style & kCommentGroupBound, 0u);
    // Only the low four bits are compared. The third entry of the list gives right alignment, and
    // vertical centring is expected with it.
    EXPECT_EQ(c->format & 0xF, std::uint32_t{kDtRight | kDtVCenter});
    EXPECT_EQ(c->figureKind, kFigureCross);
    EXPECT_EQ(c->figureParam, 50u) << "the cross deflation default";
    EXPECT_EQ(c->text, "note");
    EXPECT_EQ(f.view.Settings().commentDrawKind, kFigureCross);
    EXPECT_EQ(f.view.saves, 1);

    f.view.runDialog = [](QDialog&) { return false; };
    // A cancelled dialog and a missing comment both give false.
    EXPECT_FALSE(f.view.DoWaveCommentProperty(c));
    EXPECT_FALSE(f.view.DoWaveCommentProperty(nullptr));
}

TEST(WaveViewComments, TitleDialogStoresLookAndText)
{
    Fixture f(1);
    // Set to true beforehand, so that a dialog resetting it to false would be noticed.
    f.view.Settings().titleAddSub = true;
    f.view.runDialog = [](QDialog& dlg) {
        auto* text = dlg.findChild<QLineEdit*>(QStringLiteral("1041"));
        EXPECT_EQ(text->maxLength(), 20);
        text->setText(QStringLiteral("Run 8"));
        return true;
    };
    std::string title = "Run 7";
    // The length limit becomes the maximum length of the dialog's edit field, and the accepted
    // text is written back through the pointer.
    ASSERT_TRUE(f.view.EditTitleComment(&title, 20));
    EXPECT_EQ(title, "Run 8");
    EXPECT_TRUE(f.view.Settings().titleAddSub) << "kept unchanged";
    EXPECT_EQ(f.view.saves, 1);
}

// ---------------------------------------------------------------------------------------------------------
// The header's comment buffer

TEST(WaveViewCommentBuffer, CommentsSurviveTheHeaderAndATemplateFile)
{
    // Sends two comments the whole way: view, header buffer, template file image, a second header
    // and a second view. One is a text box with its text in `text`, the other an arrow comment
    // with its text in `text2`, so both kinds and both fields are covered.
    Fixture a(1);
    a.view.SetCommentDefaults(VividDefaults());
    a.view.PlaceNewComment(10, 10, 60, 40, 0, 7, 0, 0, 1, 2);
    a.view.CurrentComment()->text = "first";
    a.view.PlaceNewComment(70, 10, 120, 40, kPlaceArrowComment, 9, 0, 0, 0, 0);
    a.view.CurrentComment()->text2 = "second";

    auto head = std::make_unique<test::HeaderAndView>();
    a.view.FeedbackWaveCommentInfoToHead(*head);
    // Called with null, BuildFileCommentBuffer returns the size it needs, and the header must hold
    // exactly that many bytes.
    ASSERT_EQ(head->GetWaveCommentBuf(0).size(), static_cast<std::size_t>(a.view.BuildFileCommentBuffer(nullptr, 0, 0)));

    std::vector<std::uint8_t> image(kSettingFileMaxSize);
    // The image has its full size while it is filled and is then cut to the bytes written. The
    // lower limit of 0 keeps a negative result from turning into a huge size.
    image.resize(static_cast<std::size_t>(std::max(PrepareFileBuffer(*head, *head, image, true), 0)));
    auto read = std::make_unique<test::HeaderAndView>();
    ASSERT_GT(ExtractFileBuffer(*read, *read, image, true), 0);

    Fixture b(1);
    b.view.PlaceNewComment(1, 1, 5, 5, 0, 0, 0, 0, 0, 0);  // replaced, not kept beside
    b.view.TakeCommentsFromHeader(*read);
    ASSERT_EQ(b.view.Comments().size(), 2u);
    EXPECT_EQ(b.view.CurrentComment(), nullptr);
    EXPECT_EQ(b.view.GetCommentAt(0)->text, "first");
    EXPECT_EQ(b.view.GetCommentAt(0)->sampleIndex, 7u);
    EXPECT_EQ(b.view.GetCommentAt(0)->anchor2, 2);
    EXPECT_EQ(b.view.GetCommentAt(1)->Kind(), kCommentKindArrow);
    EXPECT_EQ(b.view.GetCommentAt(1)->text2, "second");
    // Equal bytes from both views cover the fields not checked one by one above.
    EXPECT_EQ(b.view.BuildFileCommentBuffer(), a.view.BuildFileCommentBuffer());

    // Taking the same header again gives the same comments, not twice as many.
    b.view.TakeCommentsFromHeader(*read);
    EXPECT_EQ(b.view.Comments().size(), 2u);
}

TEST(WaveViewCommentBuffer, NoCommentsFreeTheHeaderBufferAndADamagedOneIsRefused)
{
    Fixture f(1);
    auto head = std::make_unique<HeadViewState>();
    // Five bytes that the view must refuse as a comment buffer. They also give the last step
    // something to clear.
    head->SetWaveCommentBuf(0, std::vector<std::uint8_t>{1, 0, 0, 0, 9});
    f.view.PlaceNewComment(10, 10, 60, 40, 0, 0, 0, 0, 0, 0);
    f.view.TakeCommentsFromHeader(*head);
    EXPECT_EQ(f.view.Comments().size(), 1u) << "a damaged buffer leaves the view's comments";
    // TakeCommentsFromHeader shows a refusal only by leaving the comments alone; the direct call
    // also reports it with false.
    EXPECT_FALSE(f.view.ExtractFileCommentBuffer(head->GetWaveCommentBuf(0).data(), 5, 0));
    EXPECT_EQ(f.view.Comments().size(), 1u);

    f.view.DeleteAllComments();
    // The header still holds the five damaged bytes here. Feeding back a view without comments
    // must empty the buffer, or the old content would stay in the header.
    f.view.FeedbackWaveCommentInfoToHead(*head);
    EXPECT_TRUE(head->GetWaveCommentBuf(0).empty());
}

}  // namespace
}  // namespace quon
