#pragma once
// Answers the program's own message boxes as a user does, with Enter on the focused box, and keeps what
// they said. It looks for a box on the interface thread through queued calls sent from a thread of its
// own: every event loop and every Esc or progress poll of the program lets such a call through, also one
// that holds timer ticks and input back, so that a box that does not take the key is found out and closed
// after the bound instead of being waited for without end.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace quon::test {

class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(std::chrono::milliseconds bound = std::chrono::seconds(8)) : bound_(bound)
    {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // One look waits at a time: a thread busy for long gets no pile of them.
                if (!posted_.exchange(true))
                    QMetaObject::invokeMethod(&context_, [this] { Look(); }, Qt::QueuedConnection);
            }
        });
    }
    ~MessageBoxAnswers()
    {
        stop_ = true;
        thread_.join();
    }
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    // The text of every box answered, in order, without the break opportunities the box adds for its layout.
    std::vector<std::string> texts;
    // Those of them that Enter did not close within the bound (closed then as if by its button).
    std::vector<std::string> deaf;
    // Asked as each box comes, when set: what the test wants to know of that moment.
    std::function<std::string()> context;
    std::vector<std::string> contexts;
    // Whether a box is open now.
    static bool BoxOpen() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }

private:
    void Look()
    {
        posted_ = false;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == givenUp_)
            return;
        if (box != current_) {
            current_ = box;
            since_.start();
            texts.push_back(box->text().remove(QChar(0x200B)).toStdString());
            if (context)
                contexts.push_back(context());
            // Where the window system puts a key: the focused widget of the box.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
            return;
        }
        if (since_.elapsed() < bound_.count())
            return;
        deaf.push_back(texts.back());
        givenUp_ = box;
        box->done(QMessageBox::Ok);
    }

    std::chrono::milliseconds bound_;
    QObject context_;
    QPointer<QMessageBox> current_;
    QPointer<QMessageBox> givenUp_;
    QElapsedTimer since_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> posted_{false};
    std::thread thread_;
};

}  // namespace quon::test
