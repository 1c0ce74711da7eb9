/*
 * Fakes built with a Log& append to the one vector, so the Log must outlive them and its order is
 * the order of calls across all of them. Plain getters, the cursor-value setters and empty
 * overrides leave no entry. FakeTemplate owns the FakeDocument objects it hands out. The two child
 * frames at the end use no log and only reproduce what closing does to the host's frame kind.
 */
#pragma once
// Recording stand-ins for the pieces the application is built from. Every call goes into one shared log,
// so that a test sees the order of start-up and shut-down.
#include "app/app_document.h"
#include "app/app_parts.h"
#include "app/doc_template.h"
#include "common/file_path.h"
#include "ports/xy_view_services.h"
#include "support/app_fixture.h"
#include "support/port_fakes.h"

#include <memory>
#include <string>
#include <vector>

namespace quon::test {

using Log = std::vector<std::string>;

class FakeMessages final : public IMessageSink {
public:
    explicit FakeMessages(Log& log) : m_log(log) {}
    // Answers Ok whatever buttons are offered, and logs the text without the icon or the buttons.
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        m_log.push_back("message " + text);
        return MsgAnswer::Ok;
    }

private:
    Log& m_log;
};

class FakePrtGraph final : public IPrtGraph {
public:
    explicit FakePrtGraph(Log& log) : m_log(log) {}
    void Initialize() override { m_log.push_back("print Initialize"); }
    void Terminate() override { m_log.push_back("print Terminate"); }
    bool ShowDetailPrintSettings(int) override { return false; }
    // Kept in a public field and not logged, so a test that compares the whole log is not
    // disturbed by it.
    void SetValFormat(int format) override { valFormat = format; }
    void SetRecState(int state) override { recState = state; }
    void SetShowUnit(int show) override { showUnit = show; }

    // The printed cursor-value settings last passed in; -1 until then.
    int valFormat = -1;
    int recState = -1;
    int showUnit = -1;

private:
    Log& m_log;
};

class FakeMainFrame final : public IMainFrame {
public:
    // `loads` is what LoadFrame returns: pass false to take start-up down the path where the main
    // window fails to load.
    FakeMainFrame(Log& log, bool loads) : m_log(log), m_loads(loads) {}
    bool LoadFrame() override
    {
        m_log.push_back("main LoadFrame");
        return m_loads;
    }
    void ShowWindow(int cmdShow) override { m_log.push_back("main ShowWindow " + std::to_string(cmdShow)); }
    void BringToFront() override { m_log.push_back("main BringToFront"); }
    void RestoreToolDlgs(bool focus) override { m_log.push_back("main RestoreToolDlgs"); }
    bool HasActiveChild() const override { return false; }
    void RefreshVisibleToolDlgs() override {}
    IToolDlgSet* GetToolDlgSet() override { return nullptr; }
    void OnCopyData(std::uint32_t dataValue, std::span<const std::uint8_t> data) override
    {
        // The span gives the length, so the bytes need no terminating zero: value 1 with the bytes
        // 'a' and 'b' logs "main OnCopyData 1 ab".
        m_log.push_back("main OnCopyData " + std::to_string(dataValue) + " " + std::string(data.begin(), data.end()));
    }
    QMdiArea* GetMdiArea() override { return nullptr; }
    QWidget* GetWidget() override { return nullptr; }

private:
    Log& m_log;
    bool m_loads;
};

class FakeDocument final : public IOpenDocument {
public:
    explicit FakeDocument(std::string path) : m_path(std::move(path)) {}
    const std::string& GetPathName() const override { return m_path; }
    int GetLoadStatus() const override { return 1; }

private:
    std::string m_path;
};

// Opens every file that exists.
class FakeTemplate final : public IDocTemplate {
public:
    FakeTemplate(Log& log, int kind) : m_log(log), m_kind(kind) {}
    int GetFrameKind() const override { return m_kind; }
    IOpenDocument* OpenDocumentFile(const std::string& path) override
    {
        // Logged before the file is looked for, so a failed open leaves its entry too: kind 2 and
        // "x.MEM" give "open 2 x.MEM".
        m_log.push_back("open " + std::to_string(m_kind) + " " + path);
        if (!FileExists(path))
            return nullptr;
        // The raw pointer returned stays valid while the template lives, since growing the vector
        // moves only the shared pointers. Opening one path twice gives two documents.
        m_docs.push_back(std::make_shared<FakeDocument>(path));
        return m_docs.back().get();
    }
    IChildFrame* CreateNewFrame(IOpenDocument& document) override
    {
        m_log.push_back("frame " + std::to_string(m_kind) + " " + document.GetPathName());
        return nullptr;
    }

private:
    Log& m_log;
    int m_kind;
    std::vector<std::shared_ptr<FakeDocument>> m_docs;
};

inline DocTemplates MakeFakeTemplates(Log& log)
{
    DocTemplates t;
    // Slot n gets kind n, so the number in an "open" or "frame" entry is also the index of the
    // template called.
    for (int kind = 0; kind < 4; ++kind)
        t[kind] = std::make_unique<FakeTemplate>(log, kind);
    return t;
}

// Child frames that close as the real ones do: the XY frame makes XY the kind to open next, the FFT frame
// leaves the kind alone.
class FakeXyFrame final : public NullXyChildFrame {
public:
    explicit FakeXyFrame(IFrameHost& host) : m_host(host) {}
    IXyView* GetXyView() const override { return nullptr; }
    void SaveFramePlacement() override {}
    void Close() override { m_host.SetFrameType(FrameXy); }

private:
    IFrameHost& m_host;
};

class FakeFftFrame final : public NullFftChildFrame {
public:
    void SaveFramePlacement() override {}
    void Close() override {}
};

}  // namespace quon::test
