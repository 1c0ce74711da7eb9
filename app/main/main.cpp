// The program. QUON_TEST_MODE in the environment makes it print what it opens and what it is asked, one
// line each, and show no message boxes: "quit" ends it after start-up, "stay" keeps it running.
#include "app/app_document.h"
#include "app/doc_template.h"
#include "app/end_signals.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "app/single_instance.h"
#include "common/end_signal_mask.h"
#include "common/in_place_write_record.h"
#include "formats/journal_record.h"
#include "platform/message_box_sink.h"
#include "platform/settings_profile.h"
#include "print/prt_graph.h"
#include "resources/string_table.h"
#include "settings/channel_settings_dlg.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Messages as lines on standard output, for runs nobody watches.
class PrintMessageSink final : public quon::IMessageSink {
public:
    quon::MsgAnswer Show(const std::string& text, quon::MsgIcon, quon::MsgButtons buttons) override
    {
        std::printf("message %s\n", text.c_str());
        std::fflush(stdout);
        return quon::NullMessageSink().Show(text, quon::MsgIcon::None, buttons);
    }
};

void PrintLine(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // The end signals wait, blocked, until their handler is in place (a signal while Qt starts killed the
    // program where it stood); the threads started meanwhile keep them blocked, and the handler's own
    // thread takes them.
    const quon::EndSignalsHeld endSignalsHeld;
    // A header save cut short is undone by whichever of the recording's names opens it next.
    quon::SetJournalRecordPath(quon::UserJournalRecordPath());
    // A write in place cut short, by a kill or a power cut, is put back by the next start.
    quon::SetInPlaceWriteRecordPath(quon::UserInPlaceWriteRecordPath());
    QApplication qtApp(argc, argv);
    const QByteArray testMode = qgetenv("QUON_TEST_MODE");
    const bool testing = !testMode.isEmpty();

    std::vector<std::string> arguments;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        arguments.push_back(a.toStdString());

    quon::SettingsProfile profile(QString::fromStdString(quon::LoadString(quon::IDS_APP_PROFILE_NAME)));
    quon::MessageBoxSink boxes;
    PrintMessageSink printed;
    quon::IMessageSink& messages = testing ? static_cast<quon::IMessageSink&>(printed) : boxes;
    quon::CPrtGraph printEngine(profile, messages);
    quon::CSingleInstance instance;

    quon::AppParts parts;
    parts.profile = &profile;
    parts.messages = &messages;
    parts.printEngine = &printEngine;
    parts.instance = &instance;
    parts.runChannelSettings =
        quon::MakeChannelSettingsRunner(profile, QCoreApplication::applicationDirPath().toStdString() + "/");
    parts.readGpsPosition = quon::HeaderGpsPosition;
    parts.createMainFrame = [](quon::CQuonApp& app) { return std::make_unique<quon::CMainFrame>(app); };
    parts.createTemplates = [](quon::CQuonApp& app) {
        return quon::MakeDocTemplates(app, [&app](const std::string& path) -> std::shared_ptr<quon::IOpenDocument> {
            return quon::CAppDocument::Open(path, app);
        });
    };

    quon::CQuonApp app(std::move(parts));
    if (testing) {
        app.onDocumentOpened = [](const quon::IOpenDocument& doc) {
            PrintLine("opened " + doc.GetPathName() + " load status " + std::to_string(doc.GetLoadStatus()));
        };
        app.onRaiseRequest = [] { PrintLine("raise"); };
    }

    // Ended from outside, the program ends as Exit does and tells its caller which signal ended it; also
    // from within the start (a project on the command line joins), which then ends first.
    quon::CEndSignals endSignals([&app](int) { app.EndWithoutAsking(); });
    switch (app.InitInstance(arguments)) {
    case quon::CQuonApp::StartResult::HandedOver:
        endSignals.Poll();
        if (testing)
            PrintLine("handed over");
        return endSignals.Signal() != 0 ? 128 + endSignals.Signal() : 0;
    case quon::CQuonApp::StartResult::Failed:
        return 1;
    case quon::CQuonApp::StartResult::Started:
        break;
    }
    if (testing)
        PrintLine("started");

    auto* mainWindow = app.GetMainFrame()->GetWidget();
    QObject::connect(&qtApp, &QApplication::lastWindowClosed, &qtApp, &QApplication::quit);
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&app] { app.OnIdle(); });
    idle.start(250);
    if (testMode == "quit")
        QTimer::singleShot(0, mainWindow, [mainWindow] { mainWindow->close(); });

    const int status = qtApp.exec();
    app.ExitInstance();
    profile.Sync();
    return endSignals.Signal() != 0 ? 128 + endSignals.Signal() : status;
}
