/*
 * Builds the Q5M channel menu and carries out its commands. ChannelMenuCommands chooses the
 * entries from four things: the channel's kind, the user's channel-menu rights, the sample rate,
 * and what the family and R7A clipboards hold. ShowChannelMenu runs that list and passes the
 * chosen command to OnContextCommand. Output-channel files are loaded and saved through the modal
 * open and save dialogs, and copies and pastes go to the clipboard methods. Command text comes
 * from the shared menu, except for the two Q5M-only pastes.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "platform/CModalService.h"

// The channel menu and its commands: output-channel files, copy to and paste from the clipboards.

namespace {

// Labels the two Q5M-only commands and leaves every other command to the shared menu's text.
const char* CommandText(int command)
{
    switch (command) {
    case CQ5MDevice::kCmdPasteOutputDEQ:
        return "Paste Output Channel DEQ Only";
    case CQ5MDevice::kCmdPasteR7AOutput:
        return "Paste R7A Output Channel";
    default:
        return ChannelMenu::CommandText(command);
    }
}

CFileDialogOptions OutputChannelFileOptions(const char* title)
{
    CFileDialogOptions options;
    options.title = title;
    options.filter = "Q5M Output Channel Settings (*.q5mopc)|*.q5mopc||";
    options.defaultExtension = "q5mopc";
    return options;
}

} // namespace

std::vector<int> CQ5MDevice::ChannelMenuCommands(int channel)
{
    using namespace ChannelMenu;
    std::vector<int> items;
    // Inputs are channels 0 up to the input count; outputs start at kMaxInputs. A channel between
    // the last input and kMaxInputs is therefore neither and gets an empty menu.
    const bool input = channel >= 0 && channel < GetInputCount();
    const bool output = channel >= kMaxInputs && channel < kMaxInputs + GetOutputCount();
    if (m_core == nullptr || (!input && !output))
        return items;
    // The Q5M has no input graphic EQ: its permission bits 0x10000/0x20000 are the output DEQ's.
    const ChannelMenuRights rights = GetChannelMenuRights(false);
    // The dynamic EQs run only at 48 kHz.
    const bool at48k = m_info.sampleRate == 48000;
    const auto holds = [&](int kind) { return ClipboardHolding(kind) != nullptr; };

    if (input) {
        if (rights.inputCopy)
            items.push_back(kCopyInput);
        if (holds(CFamilyClipboard::kInputChannel)) {
            if (rights.inputPaste)
                items.push_back(kPasteInput);
            if (rights.inputEQ)
                items.push_back(kPasteInputEQ);
            if (rights.inputDEQ && at48k)
                items.push_back(kPasteInputDEQ);
        }
    } else {
        if (rights.outputPaste)
            items.push_back(kLoadOutput);
        if (rights.outputCopy) {
            items.push_back(kSaveOutput);
            // A 0 item sits between save and copy; ShowChannelMenu never passes a chosen 0 on to
            // OnContextCommand.
            items.push_back(0);
            items.push_back(kCopyOutput);
        }
        if (rights.outputPaste) {
            // Any R7A output serves, whatever its model.
            if (holds(CFamilyClipboard::kOutputChannel))
                items.push_back(kPasteOutput);
            else if (R7AClipboardHolding(CFamilyClipboard::kOutputChannel) != nullptr)
                items.push_back(kCmdPasteR7AOutput);
        }
        if (rights.outputEQ && holds(CFamilyClipboard::kOutputChannel))
            items.push_back(kPasteOutputEQ);
        if (rights.outputDEQ && at48k && holds(CFamilyClipboard::kOutputChannel))
            items.push_back(kCmdPasteOutputDEQ);
    }
    // Device copy and paste follow the channel items for inputs and outputs alike.
    if (rights.deviceCopy)
        items.push_back(kCopyDevice);
    if (rights.devicePaste && holds(CFamilyClipboard::kDevice))
        items.push_back(kPasteDevice);
    return items;
}

void CQ5MDevice::ShowChannelMenu(int channel, int, int)
{
    // The command may replace the settings and show the panel's page again; the device outlives its own menu.
    if (const int command = ChannelMenu::Run(ChannelMenuCommands(channel), CommandText); command != 0)
        OnContextCommand(command, channel);
}

void CQ5MDevice::OnContextCommand(int command, int channel)
{
    // Bounds come from the settings' channel count, not from the device's present input and output
    // counts.
    if (channel < 0 || channel >= CQ5MSettings::kChannels)
        return;
    switch (command) {
    case ChannelMenu::kLoadOutput: {
        if (channel < kMaxInputs)
            return;
        // The family's own reader whatever the extension: it checks the file itself.
        if (const std::optional<std::string> path =
                CModalService::Get().GetOpenFileName(OutputChannelFileOptions("Load Q5M Output Channel Settings")))
            ReadOutputChannelFile(channel, *path);
        return;
    }
    case ChannelMenu::kSaveOutput: {
        if (channel < kMaxInputs)
            return;
        // A cancelled dialog yields no path, so nothing is written.
        if (const std::optional<std::string> path =
                CModalService::Get().GetSaveFileName(OutputChannelFileOptions("Save Q5M Output Channel Settings")))
            WriteOutputChannelFile(channel, *path);
        return;
    }
    case ChannelMenu::kCopyInput:
    case ChannelMenu::kCopyOutput:
    case ChannelMenu::kCopyDevice:
        // All three copies share one method, which picks the clipboard kind from the command.
        CopyToClipboard(command, channel);
        return;
    case ChannelMenu::kPasteDevice:
        PasteDeviceFromClipboard();
        return;
    case ChannelMenu::kPasteInput:
    case ChannelMenu::kPasteOutput:
    case ChannelMenu::kPasteInputEQ:
    case ChannelMenu::kPasteInputDEQ:
    case ChannelMenu::kPasteOutputEQ:
    case kCmdPasteOutputDEQ:
        // Every channel paste, including the Q5M output DEQ, shares one method that checks the
        // command against the channel's kind.
        PasteChannelFromClipboard(command, channel);
        return;
    case kCmdPasteR7AOutput:
        PasteR7AOutputFromClipboard(channel);
        return;
    default:
        return;
    }
}
