// The R7C channel menu: which items a channel offers by the restricted-access permissions and what the R7C and Q5M
// clipboards hold, showing it, and running the chosen item. A command checks its item again when it runs, so a
// caller that skips the menu cannot do what the permissions withhold. UI thread only.

#include "devices/r7c/CR7CDevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"

#include <algorithm>

namespace {

using R7CMenu = ChannelMenu::Command;

static_assert(CR7CClipboardContent::kFamilyId == CR7CDevice::FAMILY_ID);

// Whether the clipboard of the content's family holds a channel or device of `kind` in content of type `Content`, with a copied
// channel in the range its family numbers that kind in.
template <class Content>
bool R7CMenuHolds(IFamilyHost* core, int kind, int inputs, int channels)
{
    if (core == nullptr)
        return false;
    const CFamilyClipboard& clipboard = core->GetClipboard(Content::kFamilyId);
    if (clipboard.kind != kind || dynamic_cast<const Content*>(clipboard.content.get()) == nullptr)
        return false;
    if (kind == CFamilyClipboard::kInputChannel)
        return clipboard.channel >= 0 && clipboard.channel < inputs;
    if (kind == CFamilyClipboard::kOutputChannel)
        return clipboard.secondChannel >= inputs && clipboard.secondChannel < channels;
    return true;
}

// A paste takes the R7C clipboard when it holds the kind, else the Q5M clipboard.
bool R7CClipboardHolds(IFamilyHost* core, int kind)
{
    return R7CMenuHolds<CR7CClipboardContent>(core, kind, CR7CDevice::kInputs, CR7CDevice::kChannels) ||
           R7CMenuHolds<CQ5MClipboardContent>(core, kind, CQ5MSettings::kInputs, CQ5MSettings::kChannels);
}

} // namespace

std::vector<int> CR7CDevice::ContextMenuCommands(int channel)
{
    std::vector<int> items;
    if (channel < 0 || channel >= kChannels)
        return items;
    // The R7C permission bits are the shared groups' with no section on bits 16 and 17.
    const ChannelMenuRights r = GetChannelMenuRights(SectionOfBits16And17::NetworkMatrix);
    if (channel < kInputs) {
        const bool inputHeld = R7CClipboardHolds(m_core, CFamilyClipboard::kInputChannel);
        if (r.inputCopy)
            items.push_back(R7CMenu::kCopyInput);
        if (inputHeld && r.inputPaste)
            items.push_back(R7CMenu::kPasteInput);
        if (inputHeld && r.inputEQ)
            items.push_back(R7CMenu::kPasteInputEQ);
        if (inputHeld && r.inputDEQ)
            items.push_back(R7CMenu::kPasteInputDEQ);
    } else {
        const bool outputHeld = R7CClipboardHolds(m_core, CFamilyClipboard::kOutputChannel);
        if (r.outputPaste)
            items.push_back(R7CMenu::kLoadOutput);
        if (r.outputCopy)
            items.insert(items.end(), {R7CMenu::kSaveOutput, 0, R7CMenu::kCopyOutput});
        if (outputHeld && r.outputPaste)
            items.push_back(R7CMenu::kPasteOutput);
        if (outputHeld && r.outputEQ)
            items.push_back(R7CMenu::kPasteOutputEQ);
    }
    if (r.deviceCopy)
        items.push_back(R7CMenu::kCopyDevice);
    if (r.devicePaste && R7CClipboardHolds(m_core, CFamilyClipboard::kDevice))
        items.push_back(R7CMenu::kPasteDevice);
    return items;
}

void CR7CDevice::BuildContextMenu(int channel, int, int)
{
    if (const int command = ChannelMenu::Run(ContextMenuCommands(channel), ChannelMenu::CommandText); command != 0)
        OnContextCommand(command, channel);
}

void CR7CDevice::OnContextCommand(int command, int channel)
{
    // The menu is not the only way here: an item the channel would not offer now does nothing.
    const std::vector<int> offered = ContextMenuCommands(channel);
    if (command <= 0 || std::find(offered.begin(), offered.end(), command) == offered.end())
        return;
    switch (command) {
    case R7CMenu::kLoadOutput:
        LoadOutputChannelCommand(channel);
        break;
    case R7CMenu::kSaveOutput:
        SaveOutputChannelCommand(channel);
        break;
    case R7CMenu::kCopyInput:
    case R7CMenu::kCopyOutput:
    case R7CMenu::kCopyDevice:
        CopyToClipboard(command, channel);
        break;
    default:
        PasteFromClipboard(command, channel);
        break;
    }
}
