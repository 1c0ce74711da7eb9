// Saves onto names the user chose that are not plain files, for each of the writers behind the program's
// outputs: conversions, captures and metafiles (CReplaceFile), projects (CSafeFileWriter) and settings and
// templates (WriteWaveSettingFile). A link is written through and stays a link; a FIFO or a read-only file is
// refused and stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "common/replace_file.h"
#include "document/project_file_writer.h"
#include "document/wave_setting_file.h"
#include "document_fixture.h"
#include "support/header_and_view.h"

namespace quon::test {
namespace {

namespace fs = std::filesystem;

std::string SavedText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A writer saves its output onto `path`; true when it says it did. `Expected` is what a saved file holds.
// A scratch folder with two empty folders in it: "out", where the writers write, and "other".
struct OutAndOther {
    OutAndOther()
    {
        fs::create_directories(out);
        fs::create_directories(other);
    }
    ScratchDir dir;
    std::string out = dir.Path("out");
    std::string other = dir.Path("other");
};

struct Writer {
    const char* name;
    std::function<bool(const std::string& path, RecordingMessages& messages)> save;
    std::function<std::string()> expected;
};

const Writer kWriters[] = {
    {"conversion",
     [](const std::string& path, RecordingMessages&) {
         CReplaceFile file;
         return file.Create(path) && file.Write("converted") && file.Close();
     },
     [] { return std::string("converted"); }},
    {"project",
     [](const std::string& path, RecordingMessages&) {
         const ComposeFileEntry entries[] = {{"/d/a.MEM", 0}};
         std::string error;
         return WriteComposeProjectFile(path, entries, error) == ProjectWriteResult::Written;
     },
     [] { return std::string("[TQUON_PROJECT]\r\n/d/a.MEM\r\n"); }},
    {"settings",
     [](const std::string& path, RecordingMessages& messages) {
         const HeaderAndView head;
         return WriteWaveSettingFile(head, head, path, false, messages);
     },
     [] {
         const HeaderAndView head;
         std::string image(kSettingFileMaxSize, '\0');
         const int size = PrepareFileBuffer(head, head,
                                            std::span(reinterpret_cast<std::uint8_t*>(image.data()), image.size()), false);
         image.resize(static_cast<std::size_t>(std::max(size, 0)));
         return image;
     }},
};

// Runs `run` for each writer on each of `cases`, each time in a fresh pair of folders, with the text the
// writer's saved file holds.
template <typename Case, std::size_t N, typename Run>
void ForEveryWriterOnEveryCase(const Case (&cases)[N], const Run& run)
{
    for (const Writer& writer : kWriters) {
        const std::string text = writer.expected();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + " onto " + c.name);
            const OutAndOther dir;
            run(writer, c, text, dir.out, dir.other);
        }
    }
}

TEST(SaveOntoLinks, LinksAreWrittenThroughAndWhatIsNoPlainFileIsRefused)
{
    struct Case {
        const char* name;
        // Makes what lies at "out/name" (and elsewhere) before the save.
        std::function<void(const std::string& out, const std::string& other)> prepare;
        bool saved;
        // Checks what lies there afterwards; `text` is what a saved file holds.
        std::function<void(const std::string& out, const std::string& other, const std::string& text)> check;
    };
    const auto isLink = [](const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); };
    const Case cases[] = {
        {"a link to a file in another folder",
         [](const std::string& out, const std::string& other) {
             PutText(other + "/real", "old");
             ::chmod((other + "/real").c_str(), 0600);
             fs::create_symlink(other + "/real", out + "/name");
         },
         true,
         [&](const std::string& out, const std::string& other, const std::string& text) {
             EXPECT_TRUE(isLink(out + "/name"));
             EXPECT_EQ(fs::read_symlink(out + "/name"), other + "/real");
             EXPECT_EQ(SavedText(other + "/real"), text);
             // The file keeps its permissions; no temporary file is left in either folder.
             EXPECT_EQ(fs::status(other + "/real").permissions(), fs::perms::owner_read | fs::perms::owner_write);
             EXPECT_EQ(EntriesOf(out), std::vector<std::string>{"name"});
             EXPECT_EQ(EntriesOf(other), std::vector<std::string>{"real"});
         }},
        {"a relative link to a relative link",
         [](const std::string& out, const std::string& other) {
             PutText(other + "/real", "old");
             fs::create_symlink("real", other + "/hop");
             fs::create_symlink("../other/hop", out + "/name");
         },
         true,
         [&](const std::string& out, const std::string& other, const std::string& text) {
             EXPECT_TRUE(isLink(out + "/name"));
             EXPECT_TRUE(isLink(other + "/hop"));
             EXPECT_EQ(SavedText(other + "/real"), text);
             EXPECT_EQ(EntriesOf(other), (std::vector<std::string>{"hop", "real"}));
         }},
        {"a dangling link into a folder that exists",
         [](const std::string& out, const std::string& other) { fs::create_symlink(other + "/new", out + "/name"); },
         true,
         [&](const std::string& out, const std::string& other, const std::string& text) {
             EXPECT_TRUE(isLink(out + "/name"));
             EXPECT_EQ(SavedText(other + "/new"), text);
             EXPECT_EQ(EntriesOf(out), std::vector<std::string>{"name"});
         }},
        {"a dangling link into a folder that does not exist",
         [](const std::string& out, const std::string& other) {
             fs::create_symlink(other + "/none/new", out + "/name");
         },
         false,
         [&](const std::string& out, const std::string& other, const std::string&) {
             EXPECT_TRUE(isLink(out + "/name"));
             EXPECT_EQ(EntriesOf(out), std::vector<std::string>{"name"});
             EXPECT_TRUE(EntriesOf(other).empty());
         }},
        {"links in a circle",
         [](const std::string& out, const std::string&) {
             fs::create_symlink("name2", out + "/name");
             fs::create_symlink("name", out + "/name2");
         },
         false,
         [&](const std::string& out, const std::string&, const std::string&) {
             EXPECT_EQ(EntriesOf(out), (std::vector<std::string>{"name", "name2"}));
         }},
        {"a FIFO",
         [](const std::string& out, const std::string&) { ASSERT_EQ(::mkfifo((out + "/name").c_str(), 0600), 0); },
         false,
         [&](const std::string& out, const std::string&, const std::string&) {
             EXPECT_TRUE(fs::is_fifo(out + "/name"));
             EXPECT_EQ(EntriesOf(out), std::vector<std::string>{"name"});
         }},
        {"a link to a FIFO",
         [](const std::string& out, const std::string& other) {
             ASSERT_EQ(::mkfifo((other + "/fifo").c_str(), 0600), 0);
             fs::create_symlink(other + "/fifo", out + "/name");
         },
         false,
         [&](const std::string& out, const std::string& other, const std::string&) {
             EXPECT_TRUE(isLink(out + "/name"));
             EXPECT_TRUE(fs::is_fifo(other + "/fifo"));
             EXPECT_EQ(EntriesOf(other), std::vector<std::string>{"fifo"});
         }},
        {"a read-only file",
         [](const std::string& out, const std::string&) {
             PutText(out + "/name", "keep");
             ::chmod((out + "/name").c_str(), 0444);
         },
         ::geteuid() == 0,  // the superuser may write anything
         [&](const std::string& out, const std::string&, const std::string& text) {
             EXPECT_EQ(SavedText(out + "/name"), ::geteuid() == 0 ? text : "keep");
             EXPECT_EQ(EntriesOf(out), std::vector<std::string>{"name"});
         }},
    };
    ForEveryWriterOnEveryCase(cases, [](const Writer& writer, const Case& c, const std::string& text,
                                        const std::string& out, const std::string& other) {
        c.prepare(out, other);
        RecordingMessages messages;
        EXPECT_EQ(writer.save(out + "/name", messages), c.saved);
        c.check(out, other, text);
        // The settings writer tells the user itself; the others leave that to their callers.
        if (std::string_view(writer.name) == "settings" && !c.saved) {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_NE(messages.texts[0].find(out + "/name"), std::string::npos) << messages.texts[0];
        }
    });
}

// Names as long as the folder allows: the temporary file made beside the target has to fit that folder
// too, or every writer refused a name that the file system takes. A new name, a file of that name, and a
// link of that name to a file of that name in another folder are all written.
TEST(SaveOntoLinks, NamesAsLongAsTheFolderAllowsAreWritten)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& target, const std::string& elsewhere)> prepare;
        // What lies at `target` and `elsewhere` afterwards besides the saved text.
        std::function<void(const std::string& target, const std::string& elsewhere)> check;
    };
    const Case cases[] = {
        {"a free name", [](const std::string&, const std::string&) {},
         [](const std::string& target, const std::string&) { EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))); }},
        {"a file of that name",
         [](const std::string& target, const std::string&) {
             PutText(target, "old");
             ::chmod(target.c_str(), 0640);
         },
         [](const std::string& target, const std::string&) {
             EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
        {"a link of that name to a file of that name",
         [](const std::string& target, const std::string& elsewhere) {
             PutText(elsewhere, "old");
             fs::create_symlink(elsewhere, target);
         },
         [](const std::string& target, const std::string& elsewhere) {
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
             EXPECT_EQ(fs::read_symlink(target), elsewhere);
         }},
    };
    ForEveryWriterOnEveryCase(cases, [](const Writer& writer, const Case& c, const std::string& text,
                                        const std::string& out, const std::string& other) {
        const long longest = ::pathconf(out.c_str(), _PC_NAME_MAX);
        ASSERT_GT(longest, 8);
        const std::string name(static_cast<std::size_t>(longest), 'n');
        c.prepare(out + "/" + name, other + "/" + name);
        RecordingMessages messages;
        EXPECT_TRUE(writer.save(out + "/" + name, messages));
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        c.check(out + "/" + name, other + "/" + name);
        EXPECT_EQ(SavedText(out + "/" + name), text);
        // Nothing is left beside it.
        EXPECT_EQ(EntriesOf(out), std::vector<std::string>{name});
        EXPECT_LE(EntriesOf(other).size(), 1u);
    });
}

}  // namespace
}  // namespace quon::test
