// The R7C channel menu: its items as one table over the restricted-access permissions and what the R7C and Q5M
// clipboards hold, the menu as shown, and a command refused when run past the menu.

#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "tests/devices/r7c/R7CFilesFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the R7C channel context menu against one table of cases. Each case sets the device's lock
// and permission words and fills one clipboard, then asks which commands a channel gets. Channels
// below 8 get input items in these cases; 8 and up get output items, and channel 12 is Output(4).
// A second test drives the shown menu through a scripted popup and checks that the chosen copy
// lands in the clipboard. A third runs commands directly to show that items the menu would
// withhold change nothing and send nothing.
constexpr std::uint32_t kPin = 0x1234;
// Adds the 0x20000 bit to the pin. In the table, a lock word of kPin alone still gives the full
// menu with permission word 0x8, while kRestricted with the same word cuts the menu down, so the
// permission word only counts once this bit is set.
constexpr std::uint32_t kRestricted = 0x20000 | kPin;

class R7CMenuTest : public R7CFilesFixture {
public:
    // Puts a copy of `kind` into the R7C (or the Q5M) clipboard, emptying the other.
    void Hold(bool q5m, int kind, int channel)
    {
        // Both clipboards are emptied first, so only the one filled here can offer a paste.
        core.ClearClipboards();
        CFamilyClipboard& clipboard =
            core.GetClipboard(q5m ? CQ5MClipboardContent::kFamilyId : CR7CClipboardContent::kFamilyId);
        clipboard.kind = kind;
        // An input copy keeps its channel in `channel` and an output copy in `secondChannel`; a
        // device or empty kind sets neither, so `channel` is ignored for them.
        if (kind == CFamilyClipboard::kInputChannel)
            clipboard.channel = channel;
        if (kind == CFamilyClipboard::kOutputChannel)
            clipboard.secondChannel = channel;
        // The content object is made for every kind, kEmpty included, yet the "nothing copied"
        // case shows no paste, so the kind alone decides what is offered.
        if (q5m)
            clipboard.content = std::make_unique<CQ5MClipboardContent>();
        else
            clipboard.content = std::make_unique<CR7CClipboardContent>();
    }
};

TEST_F(R7CMenuTest, TheItemsFollowThePermissionGroupsAndTheClipboards)
{
    using M = ChannelMenu::Command;
    constexpr int kEmpty = CFamilyClipboard::kEmpty;
    constexpr int kDevice = CFamilyClipboard::kDevice;
    constexpr int kOut = CFamilyClipboard::kOutputChannel;
    constexpr int kIn = CFamilyClipboard::kInputChannel;
    struct Case {
        const char* name;
        std::uint32_t lockWord;
        std::uint32_t permissions;
        bool q5m;
        int kind;
        int copied; // the copied channel, in the clipboard's family's numbering
        int channel;
        // The expected commands in menu order. A 0 stands where the shown menu puts its "-"
        // separator, as the texts in the next test show.
        std::vector<int> items;
    };
    // A paste is offered only on a channel of the copied kind ("output copied, on an input" has
    // none). A Q5M input copy numbered 4 gets no paste, while Q5M input 1 does.
    const std::vector<Case> cases = {
        {"input copied, no restriction",
         0,
         0xFFFFFFFF,
         false,
         kIn,
         2,
         5,
         {M::kCopyInput, M::kPasteInput, M::kPasteInputEQ, M::kPasteInputDEQ, M::kCopyDevice}},
        {"locked without restricted access",
         kPin,
         0x8,
         false,
         kIn,
         2,
         5,
         {M::kCopyInput, M::kPasteInput, M::kPasteInputEQ, M::kPasteInputDEQ, M::kCopyDevice}},
        {"input EQ view withheld", kRestricted, 0x8, false, kIn, 2, 5, {M::kPasteInputDEQ}},
        {"input EQ view withheld, on an output",
         kRestricted,
         0x8,
         false,
         kOut,
         9,
         12,
         {M::kLoadOutput, M::kSaveOutput, 0, M::kCopyOutput, M::kPasteOutput, M::kPasteOutputEQ}},
        {"output copied, on an input", 0, 0, false, kOut, 9, 0, {M::kCopyInput, M::kCopyDevice}},
        {"output copied, on an output",
         0,
         0,
         false,
         kOut,
         9,
         15,
         {M::kLoadOutput, M::kSaveOutput, 0, M::kCopyOutput, M::kPasteOutput, M::kPasteOutputEQ, M::kCopyDevice}},
        {"output EQ edit withheld",
         kRestricted,
         0x4000,
         false,
         kOut,
         9,
         15,
         {M::kSaveOutput, 0, M::kCopyOutput, M::kCopyDevice}},
        {"source gains' view withheld", kRestricted, 0x800, false, kDevice, 0, 3, {M::kCopyInput}},
        {"source gains' edit withheld", kRestricted, 0x400, false, kDevice, 0, 3, {M::kCopyInput, M::kCopyDevice}},
        {"output mutes' view withheld", kRestricted, 0x2000000, false, kDevice, 0, 10, {}},
        {"Q5M device copied",
         0,
         0,
         true,
         kDevice,
         0,
         8,
         {M::kLoadOutput, M::kSaveOutput, 0, M::kCopyOutput, M::kCopyDevice, M::kPasteDevice}},
        {"Q5M input copied",
         0,
         0,
         true,
         kIn,
         1,
         6,
         {M::kCopyInput, M::kPasteInput, M::kPasteInputEQ, M::kPasteInputDEQ, M::kCopyDevice}},
        {"Q5M output copied",
         0,
         0,
         true,
         kOut,
         4,
         9,
         {M::kLoadOutput, M::kSaveOutput, 0, M::kCopyOutput, M::kPasteOutput, M::kPasteOutputEQ, M::kCopyDevice}},
        {"a Q5M input numbered past its inputs", 0, 0, true, kIn, 4, 6, {M::kCopyInput, M::kCopyDevice}},
        {"nothing copied",
         0,
         0,
         false,
         kEmpty,
         0,
         11,
         {M::kLoadOutput, M::kSaveOutput, 0, M::kCopyOutput, M::kCopyDevice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites both words and refills the clipboard, so no case depends on the one
        // run before it.
        r7c->m_info.lockWord = c.lockWord;
        r7c->m_info.permissionWord = c.permissions;
        Hold(c.q5m, c.kind, c.copied);
        // ContextMenuCommands only builds the list; nothing is shown and nothing runs.
        EXPECT_EQ(r7c->ContextMenuCommands(c.channel), c.items);
    }
}

TEST_F(R7CMenuTest, TheMenuShowsItsTextsAndRunsTheChosenItem)
{
    // An R7C output copy of channel 8 is held first, so a secondChannel of 13 afterwards can only
    // come from the chosen Copy Output.
    Hold(false, CFamilyClipboard::kOutputChannel, 8);
    {
        ScopedModalScript script;
        // The script answers the popup with the item's id, kIdBase plus the command, and
        // BuildContextMenu then runs that command.
        script->ExpectPopupMenu(ChannelMenu::kIdBase + ChannelMenu::kCopyOutput);
        r7c->BuildContextMenu(13, 0, 0);
        ASSERT_EQ(script->Asked().size(), 1u);
        const std::vector<std::string> texts = {
            "Load Output Channel Settings", "Save Output Channel Settings",         "-",          "Copy Output Channel",
            "Paste Output Channel",         "Paste Output Channel EQ + Xover Only", "Copy Device"};
        // These are the texts for the list that "output copied, on an output" gives, with its 0
        // shown as "-".
        EXPECT_EQ(script->Asked()[0].menuItems, texts);
    }
    const CFamilyClipboard& clipboard = core.GetClipboard(CR7CClipboardContent::kFamilyId);
    EXPECT_EQ(clipboard.kind, CFamilyClipboard::kOutputChannel);
    EXPECT_EQ(clipboard.secondChannel, 13);
    // The copy only touches the local clipboard, so no frame is queued.
    EXPECT_TRUE(Commands().empty()) << "a copy sends nothing";
}

TEST_F(R7CMenuTest, ACommandTheMenuWouldNotOfferDoesNothingWhenRun)
{
    r7c->m_info.lockWord = kRestricted;
    // With kRestricted in the lock word, this permission word decides which items are offered on
    // channel 12.
    r7c->m_info.permissionWord = 0x8000; // output EQ view: no output copy, no output paste
    Hold(false, CFamilyClipboard::kOutputChannel, 9);
    Output(4).gain.gain = -900;
    r7c->OnContextCommand(ChannelMenu::kCopyOutput, 12);
    // Had Copy Output run on channel 12, secondChannel would be 12; it stays 9.
    EXPECT_EQ(core.GetClipboard(CR7CClipboardContent::kFamilyId).secondChannel, 9);
    r7c->OnContextCommand(ChannelMenu::kPasteOutput, 12);
    // The refused paste leaves Output(4), which is channel 12, at the -900 set above.
    EXPECT_EQ(Output(4).gain.gain, -900);
    // An input item on an output, and an unknown item, neither.
    r7c->OnContextCommand(ChannelMenu::kCopyInput, 12);
    r7c->OnContextCommand(12, 12);
    // Copy Input would have turned the kind into an input copy; the kind is still an output copy,
    // so neither call took effect.
    EXPECT_EQ(core.GetClipboard(CR7CClipboardContent::kFamilyId).kind, CFamilyClipboard::kOutputChannel);
    // No refused command queues a frame.
    EXPECT_TRUE(Commands().empty());
}

} // namespace
