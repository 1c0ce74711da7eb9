/*
 * Edits a private copy of the calculation settings through two check lists and one shared group of
 * slope, filter, level and percentage fields that shows a single channel at a time. LoadControls
 * copies the settings into the widgets. The way back has two halves: ApplyControls stores the
 * shared fields for the shown channel and TakeChecks stores both check lists, and both must run
 * before the copy is accepted or saved. Moving to another channel applies the old one first. A
 * smaller dialog lists the saved files and returns the chosen path, which is then read into the
 * same copy.
 */
#include "tools/calc_set_dlg.h"

#include "common/file_path.h"
#include "common/message_sink.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "platform/field_refusal.h"
#include "platform/input_box_dlg.h"
#include "platform/text_codec.h"
#include "tools/core/calc_run.h"
#include "tools/cursor_spin.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace quon {
namespace {

constexpr const char* kCalcSection = "CalcDlg";
// The hidden context menu writes 1 here for integral and 0 for area; a missing entry reads as 0,
// so area is the default.
constexpr const char* kAreaIntegral = "AreaIntegral";
// With pair data only the first nine items of the screen order are offered.
constexpr int kPairItemCount = 9;

QPushButton* Button(const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    // Otherwise a button that gets the focus would become the one Enter presses; the role stays
    // with the button given setDefault.
    b->setAutoDefault(false);
    return b;
}

// Formats with six decimals and then drops the trailing zeros, so 1.5 becomes 1.500000 and is
// shown as 1.5. ApplyControls later stores what the field reads, so the field's text is the value
// that counts.
QString LevelText(double value) { return QString::fromStdString(StripTrailingZeros(FormatFixed(value, 6))); }

constexpr char kLevelRefusal[] = "Enter a number.";
// The limits are spelled out in this text while ReadPercent tests kCalcPercentMin and
// kCalcPercentMax; a change to those constants has to be carried over here.
constexpr char kPercentRefusal[] = "Enter an integer between 5 and 30.";

bool ReadLevel(const QLineEdit& edit, double& level) { return StrictParseDouble(edit.text().toStdString(), level); }

// On false, percent may already hold a number that parsed but lies outside the limits, so callers
// use it only after true.
bool ReadPercent(const QLineEdit& edit, std::int32_t& percent)
{
    return StrictParseInt(edit.text().toStdString(), percent) && percent >= kCalcPercentMin && percent <= kCalcPercentMax;
}

// The runDialog of the context, when set, takes the place of exec, so the nested dialogs can be
// driven without a modal loop.
bool RunModal(const CalcSetDlgContext& context, QDialog& dialog)
{
    return context.runDialog ? context.runDialog(dialog) : dialog.exec() == QDialog::Accepted;
}

}  // namespace

// ---- Load dialog ----

CCalcSetLoadDlg::CCalcSetLoadDlg(std::string dataFolder, QWidget* parent)
    : QDialog(parent), m_dataFolder(std::move(dataFolder))
{
    setWindowTitle(QStringLiteral("Load calculation settings"));
    setObjectName(QStringLiteral("CalcSetLoadDlg"));
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("&Name"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1133"));
    // The widget sorts by itself, so the order of ListCalcSetNames does not matter and a row is
    // identified by its text, not by its position.
    m_list->setSortingEnabled(true);
    label->setBuddy(m_list);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_list, 1, 0, 4, 1);
    m_load = Button("&Load", this);
    m_load->setDefault(true);
    auto* cancel = Button("&Cancel", this);
    m_delete = Button("&Delete", this);
    layout->addWidget(m_load, 1, 1);
    layout->addWidget(cancel, 2, 1);
    layout->addWidget(m_delete, 3, 1);
    // Load reads nothing itself; it only closes the dialog, and the caller then opens the file
    // named by GetPath.
    connect(m_load, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, &CCalcSetLoadDlg::OnDelete);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CCalcSetLoadDlg::OnSelectionChanged);
    // A double click counts as Load. The path was set by the selection change that came with the
    // click, and an empty one means nothing is selected.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (!m_path.empty())
            accept();
    });
    resize(320, 240);
}

void CCalcSetLoadDlg::ListFolder()
{
    m_list->clear();
    for (const std::string& name : ListCalcSetNames(m_dataFolder))
        m_list->addItem(QString::fromStdString(name));
    // The choice, both buttons and the path are reset by hand, so they agree whether or not
    // replacing the rows sent a selection signal.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_load->setEnabled(false);
    m_delete->setEnabled(false);
    m_path.clear();
}

// The folder is listed before the dialog is shown, so that OnLoad can skip running it when there
// is nothing to choose from.
bool CCalcSetLoadDlg::Fill(IMessageSink& messages)
{
    ListFolder();
    if (m_list->count() > 0)
        return true;
    messages.Show("Saved settings cannot be found.", MsgIcon::Information);
    return false;
}

void CCalcSetLoadDlg::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const bool any = !selected.isEmpty();
    m_load->setEnabled(any);
    m_delete->setEnabled(any);
    // Folder and name are joined without adding a separator, so this relies on GetCalcSetFolder
    // ending its result with one.
    m_path = any ? GetCalcSetFolder(m_dataFolder) + selected.front()->text().toStdString() : std::string();
}

void CCalcSetLoadDlg::OnDelete()
{
    // Tested again because the file may have gone since the list was filled.
    if (!m_path.empty() && FileExists(m_path))
        std::remove(m_path.c_str());  // a failure leaves the entry listed
    // The folder is read again rather than the row removed, so the list shows what is really
    // there, including changes made by other programs.
    ListFolder();
}

// ---- Settings dialog ----

CCalcSetDlg::CCalcSetDlg(const CalcSettings& settings, CalcSetDlgContext context, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_context(std::move(context))
{
    setWindowTitle(QStringLiteral("Calculation Settings"));
    setObjectName(QStringLiteral("CalcSetDlg"));
    auto* top = new QHBoxLayout(this);

    auto* itemColumn = new QVBoxLayout;
    auto* itemLabel = new QLabel(QStringLiteral("Select &Calculation"), this);
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("1141"));
    itemLabel->setBuddy(m_items);
    itemColumn->addWidget(itemLabel);
    itemColumn->addWidget(m_items, 1);
    top->addLayout(itemColumn, 1);

    auto* channelColumn = new QVBoxLayout;
    m_channels = new QListWidget(this);
    m_channels->setObjectName(QStringLiteral("1145"));
    channelColumn->addWidget(m_channels, 1);
    auto* group = new QGroupBox(QStringLiteral("C&H Settings"), this);
    auto* grid = new QGridLayout(group);
    m_channelLabel = new QLabel(group);
    m_channelLabel->setObjectName(QStringLiteral("1146"));
    grid->addWidget(m_channelLabel, 0, 0, 1, 3);
    auto* slopeLabel = new QLabel(QStringLiteral("Sl&ope"), group);
    m_slope = new QComboBox(group);
    // The positions match the stored slope, 0 for up and 1 for down, so the order of these entries
    // must stay.
    m_slope->addItems({QStringLiteral("Up"), QStringLiteral("Down")});
    slopeLabel->setBuddy(m_slope);
    grid->addWidget(slopeLabel, 1, 0);
    grid->addWidget(m_slope, 1, 1, 1, 2);
    auto* filterLabel = new QLabel(QStringLiteral("&Filter[DIV]"), group);
    m_filter = new QComboBox(group);
    m_filter->addItem(QStringLiteral("OFF"));
    // Entry 0 of the table is the OFF row added above, so the loop starts at 1 and combo position
    // i always stands for kCalcFilterTable[i].
    for (std::size_t i = 1; i < kCalcFilterTable.size(); ++i)
        m_filter->addItem(QString::fromStdString(FormatFixed(kCalcFilterTable[i], 1)));
    filterLabel->setBuddy(m_filter);
    grid->addWidget(filterLabel, 2, 0);
    grid->addWidget(m_filter, 2, 1, 1, 2);
    m_levelLabel = new QLabel(QStringLiteral("L&evel"), group);
    m_level = new QLineEdit(group);
    m_level->setObjectName(QStringLiteral("1081"));
    m_levelLabel->setBuddy(m_level);
    m_unit = new QLabel(group);
    m_unit->setObjectName(QStringLiteral("1142"));
    grid->addWidget(m_levelLabel, 3, 0);
    grid->addWidget(m_level, 3, 1);
    grid->addWidget(m_unit, 3, 2);
    m_percentLabel = new QLabel(QStringLiteral("R&ise/Fall[%]"), group);
    m_percent = new QLineEdit(group);
    m_percent->setObjectName(QStringLiteral("1082"));
    m_percentLabel->setBuddy(m_percent);
    m_percentSpin = new CCursorSpin(1125, group);
    grid->addWidget(m_percentLabel, 4, 0);
    grid->addWidget(m_percent, 4, 1);
    grid->addWidget(m_percentSpin, 4, 2, Qt::AlignLeft);
    channelColumn->addWidget(group);
    top->addLayout(channelColumn, 1);

    auto* buttons = new QVBoxLayout;
    m_ok = Button("OK", this);
    m_ok->setDefault(true);
    auto* cancel = Button("Cancel", this);
    m_loadButton = Button("&Load", this);
    m_saveButton = Button("&Save", this);
    m_resetButton = Button("&Reset", this);
    for (QPushButton* b : {m_ok, cancel, m_loadButton, m_saveButton, m_resetButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CCalcSetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_loadButton, &QPushButton::clicked, this, &CCalcSetDlg::OnLoad);
    connect(m_saveButton, &QPushButton::clicked, this, &CCalcSetDlg::OnSave);
    connect(m_resetButton, &QPushButton::clicked, this, &CCalcSetDlg::OnReset);
    connect(m_channels, &QListWidget::currentRowChanged, this, &CCalcSetDlg::OnChannelRowChanged);
    // A field says why it refuses what was typed as soon as it is left; the text stays for the user to mend,
    // and OK refuses it again.
    connect(m_level, &QLineEdit::editingFinished, this, [this] {
        double level = 0.0;
        if (!ReadLevel(*m_level, level))
            ShowFieldRefusal(m_level, QString::fromLatin1(kLevelRefusal));
    });
    connect(m_percent, &QLineEdit::editingFinished, this, [this] {
        std::int32_t percent = 0;
        if (!ReadPercent(*m_percent, percent))
            ShowFieldRefusal(m_percent, QString::fromLatin1(kPercentRefusal));
    });
    // The upper arrow proposes -1: subtracting it steps the percentage up.
    connect(m_percentSpin, &CCursorSpin::deltaPos, this, [this](int, int delta) {
        // Text that does not parse counts as the minimum before the step is made. The clamp then
        // holds the ends: with limits 5 and 30, an up click at 30 gives 31 and stays at 30, and a
        // typed 50 comes back to 30 on the first click.
        std::int32_t v = 0;
        if (!StrictParseInt(m_percent->text().toStdString(), v))
            v = kCalcPercentMin;
        m_percent->setText(QString::number(std::clamp(v - delta, kCalcPercentMin, kCalcPercentMax)));
    });
    // The hidden menu wants the Left arrow held: its presses and releases are seen wherever the focus is.
    qApp->installEventFilter(this);

    // Without a view both lists stay empty.
    if (m_context.doc) {
        // Row i is entry i of kCalcItemScreenOrder for either count. LoadControls and TakeChecks
        // depend on this to find the flag of a row.
        const int itemCount = Pairs() ? kPairItemCount : kCalcItemCount;
        for (int i = 0; i < itemCount; ++i) {
            auto* row = new QListWidgetItem(QString::fromLatin1(CalcItemHeading(kCalcItemScreenOrder[i])), m_items);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
        }
        // Every shown channel, whatever its calculate flag.
        for (const CalcChannelJob& job : ListCalcChannels(m_context.doc->Header(0), CalcSettings{})) {
            auto* row = new QListWidgetItem(QString::fromStdString(job.label), m_channels);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
            // The number is kept in the row because channels that are not shown leave gaps, so row
            // and channel numbers need not agree.
            row->setData(Qt::UserRole, job.channel);
            // The counters are running ends, not sizes. With 4 analog, 2 pulse and 8 logic
            // channels they end at 4 and 6, so RowKind takes rows 0 to 3 as analog, 4 and 5 as
            // pulse and the rest as logic. That needs the jobs to arrive in the order analog,
            // pulse, logic.
            if (job.kind == ChannelKindAnalog)
                ++m_analogRows;
            if (job.kind != ChannelKindLogic)
                ++m_analogPulseRows;
        }
        // Comes after both lists are filled, since it walks their rows and asks RowKind, which
        // needs the finished counters.
        LoadControls();
    }
    resize(560, 420);
}

CCalcSetDlg::~CCalcSetDlg()
{
    // The application object outlives the dialog, so the filter installed by the constructor is
    // taken off here.
    qApp->removeEventFilter(this);
}

bool CCalcSetDlg::Pairs() const
{
    return m_context.doc && m_context.doc->HasMaxMinPairs();
}

// Holds only while the channel rows keep the order in which they were added; sorting the list
// would give rows the wrong kind.
int CCalcSetDlg::RowKind(int row) const
{
    if (row < m_analogRows)
        return ChannelKindAnalog;
    return row < m_analogPulseRows ? ChannelKindPulse : ChannelKindLogic;
}

// Logic channels have no level, unit or percentage, so these six widgets come and go together,
// while slope and filter stay for every kind.
void CCalcSetDlg::SetLevelControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_levelLabel, m_level, m_unit, m_percentLabel, m_percent,
                                                      m_percentSpin})
        w->setVisible(visible);
}

// Runs at the start and after Reset and Load. It refills the fields without calling ApplyControls,
// so text typed for the shown channel but not yet applied is dropped.
void CCalcSetDlg::LoadControls()
{
    const bool pairs = Pairs();
    // With pair data the percentage cannot be edited, but ApplyControls still reads it. The clamp
    // in ShowChannelSettings keeps the disabled field's text acceptable.
    m_percentLabel->setEnabled(!pairs);
    m_percent->setEnabled(!pairs);
    m_percentSpin->setEnabled(!pairs);
    for (int i = 0; i < m_items->count(); ++i)
        m_items->item(i)->setCheckState(
            m_settings.ItemFlags[static_cast<std::size_t>(kCalcItemScreenOrder[i])] ? Qt::Checked : Qt::Unchecked);
    for (int row = 0; row < m_channels->count(); ++row) {
        QListWidgetItem* item = m_channels->item(row);
        const auto ch = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
        bool on = false;
        // A channel number can occur under more than one kind, so the kind of the row chooses the
        // array and the number only indexes it.
        switch (RowKind(row)) {
        case ChannelKindAnalog: on = m_settings.Analog[ch].Calculate != 0; break;
        case ChannelKindPulse: on = m_settings.Pulse[ch].Calculate != 0; break;
        default: on = m_settings.Logic[ch].Calculate != 0; break;
        }
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    if (m_channels->count() == 0)
        return;
    // The shown channel is set by hand and m_reverting mutes OnChannelRowChanged, so that the move
    // to row 0 does not run ApplyControls. That would write the old field contents over settings
    // just loaded or reset.
    m_shownRow = 0;
    m_shownChannel = m_channels->item(0)->data(Qt::UserRole).toInt();
    m_shownKind = RowKind(0);
    m_reverting = true;
    m_channels->setCurrentRow(0);
    m_reverting = false;
    ShowChannelSettings();
}

void CCalcSetDlg::ShowChannelSettings()
{
    // The row stays at -1 until a channel has been listed, which needs a document, so the document
    // may be used below this test.
    if (m_shownRow < 0)
        return;
    const CWaveHeadInfo& head = m_context.doc->Header(0);
    const auto ch = static_cast<std::size_t>(m_shownChannel);
    m_channelLabel->setText(m_channels->item(m_shownRow)->text());
    std::int32_t filter = 0;
    if (m_shownKind == ChannelKindLogic) {
        SetLevelControlsVisible(false);
        // Any stored slope other than 1 shows as Up, and ApplyControls then stores it as 0.
        m_slope->setCurrentIndex(m_settings.Logic[ch].Slope == 1 ? 1 : 0);
        filter = m_settings.Logic[ch].Filter;
    } else {
        SetLevelControlsVisible(true);
        const bool pulse = m_shownKind == ChannelKindPulse;
        // This is a reference on purpose: the clamp below also corrects the percentage in the
        // settings, so the field and the stored number agree.
        CalcChannelSetting& s = pulse ? m_settings.Pulse[ch] : m_settings.Analog[ch];
        m_slope->setCurrentIndex(s.Slope == 1 ? 1 : 0);
        m_level->setText(LevelText(s.Level));
        const std::string unit = pulse ? head.GetPulseUnit(0, m_shownChannel) : head.GetChannelUnit(0, m_shownChannel);
        m_unit->setText(QStringLiteral("Unit:[%1]").arg(DecodeText(unit)));
        s.RiseFallPercent = ClampCalcPercent(s.RiseFallPercent);
        m_percent->setText(QString::number(static_cast<int>(s.RiseFallPercent)));
        filter = s.Filter;
    }
    // The settings keep the filter in samples while the combo box lists divisions, so the position
    // depends on the view's points per division. ApplyControls makes the reverse conversion with
    // the same number.
    m_filter->setCurrentIndex(CalcFilterPosition(filter, m_context.pointsPerDiv));
}

// Stores the shared fields in the entry of the shown channel. Level and percentage are both read
// into locals before anything is written, so a refusal leaves the whole entry as it was. False
// means the refused field has the focus with its text selected; with no channel shown there is
// nothing to refuse and the result is true.
bool CCalcSetDlg::ApplyControls()
{
    if (m_shownRow < 0)
        return true;
    const auto ch = static_cast<std::size_t>(m_shownChannel);
    const std::int32_t filter = CalcFilterSamples(m_filter->currentIndex(), m_context.pointsPerDiv);
    const int slope = m_slope->currentIndex() == 1 ? 1 : 0;
    if (m_shownKind == ChannelKindLogic) {
        m_settings.Logic[ch].Slope = slope;
        m_settings.Logic[ch].Filter = filter;
        return true;
    }
    const auto refuse = [](QLineEdit* field, const char* why) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        ShowFieldRefusal(field, QString::fromLatin1(why));
        return false;
    };
    double level = 0.0;
    if (!ReadLevel(*m_level, level))
        return refuse(m_level, kLevelRefusal);
    std::int32_t percent = 0;
    if (!ReadPercent(*m_percent, percent))
        return refuse(m_percent, kPercentRefusal);
    CalcChannelSetting& s = m_shownKind == ChannelKindPulse ? m_settings.Pulse[ch] : m_settings.Analog[ch];
    s.Level = level;
    s.Slope = slope;
    s.Filter = filter;
    s.RiseFallPercent = percent;
    return true;
}

void CCalcSetDlg::TakeChecks()
{
    // With pair data the hidden items keep their flags.
    for (int i = 0; i < m_items->count(); ++i)
        m_settings.ItemFlags[static_cast<std::size_t>(kCalcItemScreenOrder[i])] =
            m_items->item(i)->checkState() == Qt::Checked ? 1 : 0;
    // Channels without a row keep their flag in the same way.
    for (int row = 0; row < m_channels->count(); ++row) {
        QListWidgetItem* item = m_channels->item(row);
        const auto ch = static_cast<std::size_t>(item->data(Qt::UserRole).toInt());
        const std::int32_t on = item->checkState() == Qt::Checked ? 1 : 0;
        switch (RowKind(row)) {
        case ChannelKindAnalog: m_settings.Analog[ch].Calculate = on; break;
        case ChannelKindPulse: m_settings.Pulse[ch].Calculate = on; break;
        default: m_settings.Logic[ch].Calculate = on; break;
        }
    }
}

void CCalcSetDlg::OnChannelRowChanged(int row)
{
    // Skips the moves this dialog makes itself, the -1 of a list without a current row, and a
    // return to the channel already shown.
    if (m_reverting || row < 0 || row == m_shownRow)
        return;
    // The list has already moved when this runs, so a refusal has to move it back.
    if (!ApplyControls()) {
        // The refused input stays in front of the user.
        m_reverting = true;
        m_channels->setCurrentRow(m_shownRow);
        m_reverting = false;
        return;
    }
    // These three tell ApplyControls which entry to write, so they change together and only after
    // the old channel has been stored.
    m_shownRow = row;
    m_shownChannel = m_channels->item(row)->data(Qt::UserRole).toInt();
    m_shownKind = RowKind(row);
    ShowChannelSettings();
}

// OK and the Enter key both come through here, and a refused field keeps the dialog open. After
// Cancel the copy may still hold edits stored by row changes or Save, so GetSettings is meaningful
// only after OK.
void CCalcSetDlg::accept()
{
    if (!ApplyControls())
        return;
    TakeChecks();
    QDialog::accept();
}

// Changes only the copy, which counts once OK is pressed. The fields are not checked first, so
// Reset works even with text that ApplyControls would refuse.
void CCalcSetDlg::OnReset()
{
    m_settings.Reset();
    LoadControls();
}

void CCalcSetDlg::OnSave()
{
    if (!ApplyControls())
        return;
    // SaveCalcSettings writes m_settings and not the widgets, so the check lists must be taken
    // over first.
    TakeChecks();
    if (!m_context.messages)
        return;
    // Kept outside the loop so that a refused name is offered again for mending. The loop ends
    // when the name is usable, when saving is impossible or when the user cancels.
    QString text = QStringLiteral("New Settings");
    for (;;) {
        CInputBoxDlg box(this);
        box.caption = QStringLiteral("Save Calculation Settings");
        box.prompt = QStringLiteral("Calculation settings name");
        box.text = text;
        if (!RunModal(m_context, box))
            return;
        text = box.GetText();
        std::string name = text.toStdString();
        // The data folder itself may not exist yet on a new machine.
        QDir().mkpath(QString::fromStdString(m_context.dataFolder));
        const int check = CheckCalcSetName(name, m_context.dataFolder, *m_context.messages);
        if (check == CalcSetNameImpossible)
            return;
        if (check == CalcSetNameUsable) {
            SaveCalcSettings(m_settings, name, *m_context.messages);
            return;
        }
    }
}

void CCalcSetDlg::OnLoad()
{
    if (!m_context.messages)
        return;
    CCalcSetLoadDlg load(m_context.dataFolder, this);
    // Fill has already told the user when there is nothing to load, so that case ends here without
    // another message.
    if (!load.Fill(*m_context.messages) || !RunModal(m_context, load))
        return;
    const std::string path = load.GetPath();
    if (path.empty() || !FileExists(path))
        return;
    LoadCalcSettings(m_settings, path, *m_context.messages);
    LoadControls();
    // Even a file that could not be read becomes the one to load: the view forgets it when it fails there.
    if (m_context.setAutoLoadFile)
        m_context.setAutoLoadFile(path);
}

// Sees the events of the whole application, but only notes the state of the Left arrow and passes
// everything on.
bool CCalcSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast to QKeyEvent. Auto-repeat is skipped because a held
    // key can also produce repeated releases, which would make m_leftHeld drop while the key is
    // still down.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        m_leftHeld = event->type() == QEvent::KeyPress;
    return QDialog::eventFilter(watched, event);
}

QMenu* CCalcSetDlg::BuildContextMenu(QPoint globalPos, Qt::KeyboardModifiers keys)
{
    const auto over = [&](QListWidget* list) { return list->rect().contains(list->mapFromGlobal(globalPos)); };
    auto* menu = new QMenu(this);
    // The menu outlives this method and frees itself once it closes; one that is never shown goes
    // with the dialog, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](int id, const char* text) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    // The key combination is tested before the position, so it brings up the hidden menu anywhere
    // in the dialog, even over a list.
    if (keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier) && m_leftHeld) {
        // A stored 1 ticks the first entry and 0 the second; any other number leaves both
        // unticked.
        const int integral = m_context.profile ? m_context.profile->GetInt(kCalcSection, kAreaIntegral, 0) : 0;
        QAction* i = add(ID_CALC_INTEGRAL, "Calc &Integral");
        i->setCheckable(true);
        i->setChecked(integral == 1);
        QAction* a = add(ID_CALC_AREA, "Calc &Area");
        a->setCheckable(true);
        a->setChecked(integral == 0);
    } else if (over(m_channels)) {
        add(ID_SHOW_ALL_ANALOG, "Show All &Analog CH");
        add(ID_HIDE_ALL_ANALOG, "Hide All A&nalog CH");
        menu->addSeparator();
        add(ID_SHOW_ALL_LOGIC, "Show All &Logic CH");
        add(ID_HIDE_ALL_LOGIC, "Hide All L&ogic CH");
    } else if (over(m_items)) {
        add(ID_ITEMS_ON, "O&N");
        add(ID_ITEMS_OFF, "O&FF");
    } else {
        // A menu that is never shown never closes, so it is deleted by hand.
        delete menu;
        return nullptr;
    }
    return menu;
}

void CCalcSetDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for from the keyboard shows nothing here.
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    if (QMenu* menu = BuildContextMenu(event->globalPos(), event->modifiers()))
        menu->popup(event->globalPos());
}

void CCalcSetDlg::OnCommand(int id)
{
    // The end row is exclusive and is also capped by the row count. That lets the item commands
    // pass kCalcItemCount even when pair data lists only nine rows.
    const auto check = [](QListWidget* list, int from, int to, bool on) {
        for (int row = from; row < to && row < list->count(); ++row)
            list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    switch (id) {
    // The analog commands take in the pulse rows too: with 4 analog and 2 pulse channels they set
    // rows 0 to 5, and the logic commands start at row 6.
    case ID_SHOW_ALL_ANALOG:
    case ID_HIDE_ALL_ANALOG: check(m_channels, 0, m_analogPulseRows, id == ID_SHOW_ALL_ANALOG); break;
    case ID_SHOW_ALL_LOGIC:
    case ID_HIDE_ALL_LOGIC: check(m_channels, m_analogPulseRows, m_channels->count(), id == ID_SHOW_ALL_LOGIC); break;
    case ID_ITEMS_ON:
    case ID_ITEMS_OFF: check(m_items, 0, kCalcItemCount, id == ID_ITEMS_ON); break;
    case ID_CALC_INTEGRAL:
    case ID_CALC_AREA:
        // Goes to the profile at once, so Cancel does not take it back, unlike the check marks,
        // which wait for TakeChecks.
        if (m_context.profile)
            m_context.profile->WriteInt(kCalcSection, kAreaIntegral, id == ID_CALC_INTEGRAL ? 1 : 0);
        break;
    default: break;
    }
}

}  // namespace quon
