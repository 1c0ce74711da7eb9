#pragma once
// What the widget tests of printing share: the detail print set up to print into a PDF file, answering the
// modal windows a print job opens, choosing a PDF file in the detail print dialog, stopping a job from its "Printing" window, the check that a stopped PDF
// job left the earlier file as it was, and reading a written PDF back with the poppler tools.
#include "platform/progress_dlg.h"
#include "print/core/print_settings.h"
#include "print/detail_print_dlg.h"
#include "print/print_progress_dlg.h"
#include "print/prt_graph.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <sys/stat.h>

namespace quon::test {

// The detail print of `engine` set to print the whole recording on layout 0, landscape, on A4 paper into the
// PDF file `file`.
inline void PrintAllIntoPdf(CPrtGraph& engine, const QString& file)
{
    PrintSettings& s = *engine.Core().Store().GetPrintSettings();
    s.prtTemplate = 0;
    s.portrait = false;
    s.prtSection = PrintSectionAll;
    QPrinter& printer = engine.Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// Two channels of ramps over several pages of a detail print or its preview, with a last page of the file
// that holds samples.
inline Recording6121 RampsOverSeveralPages()
{
    Recording6121 spec;
    spec.channels = {0, 1};
    spec.ranges = {"1V", "1V"};
    spec.countsPerDiv = 1000;
    for (int k = 0; k < 333; ++k) {
        spec.records.push_back({static_cast<std::int16_t>(k * 7 % 900 - 450), static_cast<std::int16_t>(300 - k)});
        spec.logic.push_back(static_cast<std::uint8_t>(k & 0xF0));
    }
    return spec;
}

// Ctrl+Shift+P in the main window `frame`, and "&Meta files..." in the detail print dialog: the export runs
// before this returns.
inline void SaveDetailMetaFiles(QWidget* frame)
{
    const bool shown = WithModalDialog<CDetailPrintDlg>(
        [frame] {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        },
        [](CDetailPrintDlg& dialog) {
            ASSERT_TRUE(dialog.MetaFilesButton()->isEnabled());
            dialog.MetaFilesButton()->click();
        });
    ASSERT_TRUE(shown);
}

// In the detail print dialog: the printer "Print to File (PDF)" and the file `path`, before its OK.
inline void ChooseDetailPrintPdf(QDialog& dialog, const QString& path)
{
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* file = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(printers && file);
    const int toFile = printers->findText("Print to File (PDF)");
    ASSERT_GE(toFile, 0);
    printers->setCurrentIndex(toFile);
    file->setText(path);
}

// Every modal window, as soon as it is up, goes to `onModal`, which closes it; one that comes without a
// handler fails the test and is closed, unless `failUnhandled` is off. A job's progress window is part of
// the job, not a dialog to answer, and so is `ignored`, a modal window the test drives itself.
class ModalWatcher {
public:
    std::function<void(QWidget*)> onModal;
    QWidget* ignored = nullptr;
    bool failUnhandled = true;

    void Start()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == ignored || handling_ || qobject_cast<ProgressWindow*>(modal))
                return;
            if (onModal) {
                const auto handle = std::exchange(onModal, nullptr);
                handling_ = true;
                handle(modal);
                handling_ = false;
            }
            if (failUnhandled && QApplication::activeModalWidget() == modal) {
                ADD_FAILURE() << "unexpected " << modal->metaObject()->className();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        timer_.start();
    }
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
    bool handling_ = false;
};

// Makes `watch` stop the job once its "Printing" window says `text`: with Esc, or with its Cancel button.
// The caller starts and stops the timer.
inline void StopPrintingAt(QTimer& watch, const QString& text, bool escape)
{
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [text, escape] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CPrintProgressDlg*>(w); p && p->isVisible() && p->Text() == text) {
                if (escape)
                    QTest::keyClick(p, Qt::Key_Escape);
                else
                    p->findChild<QPushButton*>("cancel")->click();
            }
    });
}

// The permission bits of the file at `path` (of the file a link leads to), or -1 when there is none.
inline int FileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Puts a file `name` holding "old" with mode 0644 in `dir`, where a job is about to write its PDF.
inline void WriteOldPdf(const QTemporaryDir& dir, const QString& name)
{
    QFile old(dir.filePath(name));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    ASSERT_EQ(::chmod(QFile::encodeName(old.fileName()).constData(), 0644), 0);
}

// The stopped job left `name` holding "old" with its mode, and no other PDF or temporary file (a temporary
// file is named after its target).
inline void ExpectOldPdfAlone(const QTemporaryDir& dir, const QString& name)
{
    QFile old(dir.filePath(name));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_EQ(FileMode(old.fileName()), 0644);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf", "*.pdf.*", ".quonprint*"}, QDir::Files | QDir::Hidden),
              QStringList{name});
}

// What `program` writes to its standard output when run with `args`; one that does not finish fails the test.
inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages pdfinfo finds in the PDF at `path`, or -1 when it tells none.
inline int PdfPageCount(const QString& path)
{
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)\\n").match(RunTool("pdfinfo", {path}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace quon::test
