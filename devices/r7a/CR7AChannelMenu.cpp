/*
 * Builds the channel context menu from the permissions and the clipboard contents, runs it, and
 * dispatches the chosen command. Input channels get copy and paste commands. Output channels also
 * get file load and save, and their pastes require a clipboard from a fitting model.
 */
#include "devices/r7a/CR7ADevice.h"

#include "core/IFamilyHost.h"
#include "core/CLink.h"
#include "devices/shared/PresetFiles.h"
#include "platform/CModalService.h"

#include <mutex>

// The channel menu and its commands: output-channel files, copy to and paste from the family's clipboard.

namespace {

const char* CommandText(int command)
{
    // Only the GEQ paste has its own text; every other command takes the shared menu text.
    return command == CR7ADevice::kCmdPasteInputGEQ ? "Paste Input Channel GEQ Only"
                                                    : ChannelMenu::CommandText(command);
}

} // namespace

std::vector<int> CR7ADevice::ChannelMenuCommands(int channel)
{
    std::vector<int> items;
    // An out-of-range channel, or no core, gives an empty menu.
    if (channel < 0 || channel >= kChannels || m_core == nullptr)
        return items;
    const ChannelMenuRights rights = GetChannelMenuRights(true);
    const bool inputEQ = rights.inputEQ, inputDEQ = rights.inputDEQ, inputGEQ = rights.inputGEQ;
    const bool inputCopy = rights.inputCopy, inputPaste = rights.inputPaste;
    const bool outputEQ = rights.outputEQ, outputCopy = rights.outputCopy, outputPaste = rights.outputPaste;
    const bool deviceCopy = rights.deviceCopy, devicePaste = rights.devicePaste;
    // Outputs and whole devices take this family's clipboard only from a fitting model; inputs from any.
    const auto holds = [&](int kind, bool needsFit) {
        std::int32_t modelCode = 0;
        const unsigned held = HeldClipboards(kind, modelCode);
        const bool fits = modelCode == GetType() || IsModelGroupA() || IsModelGroupB();
        return ((held & 1u) != 0 && (fits || !needsFit)) || (held & ~1u) != 0;
    };

    if (channel < GetInputCount()) {
        if (inputCopy)
            items.push_back(kCmdCopyInput);
        if (holds(kClipInput, false)) {
            std::int32_t modelCode = 0;
            if (inputPaste)
                items.push_back(kCmdPasteInput);
            if (inputEQ)
                items.push_back(kCmdPasteInputEQ);
            if (inputDEQ)
                items.push_back(kCmdPasteInputDEQ);
            // The GEQ paste needs this family's clipboard itself; the other held bits are not
            // enough.
            if (inputGEQ && (HeldClipboards(kClipInput, modelCode) & 1u) != 0)
                items.push_back(kCmdPasteInputGEQ);
        }
        if (deviceCopy)
            items.push_back(kCmdCopyDevice);
        if (devicePaste && holds(kClipDevice, false))
            items.push_back(kCmdPasteDevice);
        return items;
    }
    if (outputPaste)
        items.push_back(kCmdLoadOutput);
    if (outputCopy) {
        items.push_back(kCmdSaveOutput);
        // The entry 0 has the same value that ShowChannelMenu treats as no choice.
        items.push_back(0);
        items.push_back(kCmdCopyOutput);
    }
    // Output pastes need a clipboard from a fitting model.
    if (holds(kClipOutput, true)) {
        if (outputPaste)
            items.push_back(kCmdPasteOutput);
        if (outputEQ)
            items.push_back(kCmdPasteOutputEQ);
    }
    if (deviceCopy)
        items.push_back(kCmdCopyDevice);
    if (devicePaste && holds(kClipDevice, true))
        items.push_back(kCmdPasteDevice);
    return items;
}

void CR7ADevice::ShowChannelMenu(int channel, int, int)
{
    // A result of 0 means nothing was chosen, so no command runs.
    if (const int command = ChannelMenu::Run(ChannelMenuCommands(channel), CommandText); command != 0)
        OnContextCommand(command, channel);
}

void CR7ADevice::OnContextCommand(int command, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    switch (command) {
    case kCmdLoadOutput: {
        // Loading and saving apply only to output channels.
        if (channel < kInputs)
            return;
        CFileDialogOptions options;
        options.title = "Load R7A Output Channel Settings";
        // Loading accepts the files of three families; saving writes only the R7A kind.
        options.filter = "R7A & Q5M & ZKM61 Output Channel Settings (*.r7aopc;*.q5mopc;*.zkm61opc)|"
                         "*.r7aopc;*.q5mopc;*.zkm61opc||";
        options.defaultExtension = "r7aopc";
        const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
        // A cancelled dialog gives no path, and nothing is loaded.
        if (path)
            LoadOutputChannelFileOfKind(channel, *path);
        return;
    }
    case kCmdSaveOutput: {
        if (channel < kInputs)
            return;
        CFileDialogOptions options;
        options.title = "Save R7A Output Channel Settings";
        options.filter = "R7A Output Channel Settings (*.r7aopc)|*.r7aopc||";
        options.defaultExtension = "r7aopc";
        if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
            WriteOutputChannelFile(channel, *path);
        return;
    }
    case kCmdCopyInput:
    case kCmdCopyOutput:
    case kCmdCopyDevice:
        CopyToClipboard(command, channel);
        return;
    case kCmdPasteDevice:
        PasteDeviceFromClipboard();
        return;
    case kCmdPasteInput:
    case kCmdPasteOutput:
    case kCmdPasteInputEQ:
    case kCmdPasteInputDEQ:
    case kCmdPasteOutputEQ:
    case kCmdPasteInputGEQ:
        PasteChannelFromClipboard(command, channel);
        return;
    default:
        return;
    }
}
