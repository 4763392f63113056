#include "devices/r7a/CR7ADevice.h"

#include "core/CCore.h"
#include "core/CClipboard.h"
#include "core/CLink.h"
#include "core/PresetFiles.h"
#include "platform/CMenu.h"
#include "platform/CModalService.h"
#include "platform/CursorPos.h"

#include <mutex>

// The channel menu and its commands: output-channel files, copy to and paste from the family's clipboard.

namespace {

constexpr UINT kMenuIdBase = 35000;

const char* CommandText(int command)
{
    switch (command) {
    case CR7ADevice::kCmdLoadOutput: return "Load Output Channel Settings";
    case CR7ADevice::kCmdSaveOutput: return "Save Output Channel Settings";
    case CR7ADevice::kCmdCopyInput: return "Copy Input Channel";
    case CR7ADevice::kCmdCopyOutput: return "Copy Output Channel";
    case CR7ADevice::kCmdCopyDevice: return "Copy Device";
    case CR7ADevice::kCmdPasteInput: return "Paste Input Channel";
    case CR7ADevice::kCmdPasteOutput: return "Paste Output Channel";
    case CR7ADevice::kCmdPasteDevice: return "Paste Device";
    case CR7ADevice::kCmdPasteInputEQ: return "Paste Input Channel EQ Only";
    case CR7ADevice::kCmdPasteInputDEQ: return "Paste Input Channel DEQ Only";
    case CR7ADevice::kCmdPasteOutputEQ: return "Paste Output Channel EQ + Xover Only";
    case CR7ADevice::kCmdPasteInputGEQ: return "Paste Input Channel GEQ Only";
    default: return "";
    }
}

} // namespace

std::vector<int> CR7ADevice::ChannelMenuCommands(int channel)
{
    std::vector<int> items;
    if (channel < 0 || channel >= kChannels || m_core == nullptr)
        return items;
    // A section is off when the device is locked with restricted access and the section's permission bit is set.
    const bool restricted = IsLocked() && (LockWord() & 0x20000) != 0;
    const auto off = [&](std::uint32_t bits) { return restricted && (PermissionWord() & bits) != 0; };
    const bool inputEQ = !off(0x4 | 0x8);
    const bool inputDEQ = !off(0x10 | 0x20);
    const bool inputGEQ = !off(0x10000 | 0x20000);
    const bool inputCopy = !off(0x20 | 0x8 | 0x20000 | 0x2 | 0x400000 | 0x200 | 0x80);
    const bool inputPaste = inputEQ && inputDEQ && inputGEQ && !off(0x1 | 0x2 | 0x400000 | 0x100 | 0x200 | 0x40 | 0x80);
    const bool outputEQ = !off(0x4000 | 0x8000);
    const bool outputCopy = !off(0x8000 | 0x2000 | 0x2000000 | 0x800000 | 0x200000 | 0x80000);
    const bool outputPaste =
        outputEQ && !off(0x1000 | 0x2000 | 0x1000000 | 0x2000000 | 0x800000 | 0x100000 | 0x200000 | 0x40000 | 0x80000);
    const bool deviceCopy = inputCopy && outputCopy && !off(0x800);
    const bool devicePaste = inputPaste && outputPaste && !off(0x400 | 0x800);
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    const bool filled = clipboard.content != nullptr;
    const bool fits = clipboard.modelCode == GetType() || IsModelGroupA() || IsModelGroupB();
    const auto holds = [&](int kind) { return filled && clipboard.kind == kind; };

    if (channel < GetInputCount()) {
        if (inputCopy)
            items.push_back(kCmdCopyInput);
        if (holds(kClipInput)) {
            if (inputPaste)
                items.push_back(kCmdPasteInput);
            if (inputEQ)
                items.push_back(kCmdPasteInputEQ);
            if (inputDEQ)
                items.push_back(kCmdPasteInputDEQ);
            if (inputGEQ)
                items.push_back(kCmdPasteInputGEQ);
        }
        if (deviceCopy)
            items.push_back(kCmdCopyDevice);
        if (devicePaste && holds(kClipDevice))
            items.push_back(kCmdPasteDevice);
        return items;
    }
    if (outputPaste)
        items.push_back(kCmdLoadOutput);
    if (outputCopy) {
        items.push_back(kCmdSaveOutput);
        items.push_back(0);
        items.push_back(kCmdCopyOutput);
    }
    if (holds(kClipOutput) && fits) {
        if (outputPaste)
            items.push_back(kCmdPasteOutput);
        if (outputEQ)
            items.push_back(kCmdPasteOutputEQ);
    }
    if (deviceCopy)
        items.push_back(kCmdCopyDevice);
    if (devicePaste && holds(kClipDevice) && fits)
        items.push_back(kCmdPasteDevice);
    return items;
}

void CR7ADevice::ShowChannelMenu(int channel, int, int)
{
    const std::vector<int> items = ChannelMenuCommands(channel);
    if (items.empty() || m_core == nullptr)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    for (int command : items) {
        if (command == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, kMenuIdBase + UINT(command), CommandText(command));
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = CModalService::Get().TrackPopupMenu(menu, cursor.x, cursor.y, nullptr);
    if (chosen > kMenuIdBase)
        OnContextCommand(int(chosen - kMenuIdBase), channel);
}

void CR7ADevice::OnContextCommand(int command, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    switch (command) {
    case kCmdLoadOutput: {
        if (channel < kInputs)
            return;
        CFileDialogOptions options;
        options.title = "Load R7A Output Channel Settings";
        options.filter = "R7A & Q5M & ZKM61 Output Channel Settings (*.r7aopc;*.q5mopc;*.zkm61opc)|"
                         "*.r7aopc;*.q5mopc;*.zkm61opc||";
        options.defaultExtension = "r7aopc";
        const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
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
