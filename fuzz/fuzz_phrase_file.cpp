// Phrase files of the comment and unit menus, read as the channel settings dialog reads them, then built
// into the menu.
#include <cstdint>
#include <span>
#include <string>

#include "common/profile.h"
#include "fuzz_support.h"
#include "settings/core/comment_manager.h"
#include "settings/core/phrase_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    fuzz::WriteScratch("Comment.txt", std::span(data, size));
    for (const int mode : {CommentModeComments, CommentModeUnits}) {
        MemoryProfile profile;
        CCommentManager manager(profile);
        manager.Init(mode, "History", "Comment", fuzz::ScratchFolder() + "/", "Comment.txt");
        // The name of a seventeenth group is kept; nothing of it is read.
        QUON_FUZZ_CHECK(manager.GroupNames().size() <= static_cast<std::size_t>(kPhraseGroupMax) + 1);
        QUON_FUZZ_CHECK(manager.Phrases().size() <= static_cast<std::size_t>(kPhraseGroupMax * kPhrasesPerGroup));
        BuildPhraseMenu(&manager.History(), &manager.GroupNames(), &manager.Phrases());
    }
    return 0;
}
