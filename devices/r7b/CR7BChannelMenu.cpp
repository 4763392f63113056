// The channel menu of the R7B panel and its commands: output-channel files, copies into the family's clipboard and
// pastes from it (and, for outputs, from the R7A family's). A paste fills the whole link group of the channel
// clicked and goes straight into the current settings; the device learns it from the blocks queued. UI thread.

#include "devices/r7b/CR7BDevice.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/r7b/R7BChannelCopy.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"
#include "platform/CModalService.h"

#include <memory>
#include <mutex>
#include <optional>

namespace {

// The family's clipboard content must carry this device's family id, because ClipboardKind and
// Clipboard look the slot up under FAMILY_ID and then cast its content to this type; the build
// fails if the two ever differ.
static_assert(CR7BClipboardContent::kFamilyId == CR7BDevice::FAMILY_ID);

using Menu = ChannelMenu::Command;

} // namespace

// ---- the menu ----

std::vector<int> CR7BDevice::ChannelMenuCommands(int channel)
{
    // A channel outside 0-15 gets an empty list, without even the device copy and paste.
    std::vector<int> items;
    if (channel < 0 || channel >= kChannels)
        return items;
    const ChannelMenuRights r = GetChannelMenuRights(SectionOfBits16And17::NetworkMatrix);
    // The network matrix is a section of its own here; model 508 has none to hide.
    const bool networkHidden = Restricts(0x20000) && !IsModel508();
    // The device copy and paste carry the network matrix too, so they are dropped when its view is
    // restricted (the bit IsNetworkMatrixViewDisabled tests), but never on model 508. A device
    // paste also needs a device image in the family's clipboard.
    const bool copyDevice = r.deviceCopy && !networkHidden;
    const bool pasteDevice = r.devicePaste && !networkHidden && ClipboardKind() == CFamilyClipboard::kDevice;
    if (channel < kInputs) {
        // Input pastes need an input channel of this family in the clipboard; ClipboardKind reads
        // as empty when the slot holds content of another type.
        const bool inputHeld = ClipboardKind() == CFamilyClipboard::kInputChannel;
        if (r.inputCopy)
            items.push_back(Menu::kCopyInput);
        if (inputHeld && r.inputPaste)
            items.push_back(Menu::kPasteInput);
        if (inputHeld && r.inputEQ)
            items.push_back(Menu::kPasteInputEQ);
        if (inputHeld && r.inputDEQ)
            items.push_back(Menu::kPasteInputDEQ);
    } else {
        // Output pastes can also take an R7A output channel, so they ask OutputSourceHeld rather
        // than the kind alone.
        const bool outputHeld = OutputSourceHeld();
        // Loading a file goes by the paste right and saving by the copy right. On an output with
        // every right the order is Load, Save, separator (0), Copy, Paste, Paste EQ, then the
        // device commands.
        if (r.outputPaste)
            items.push_back(Menu::kLoadOutput);
        if (r.outputCopy) {
            items.push_back(Menu::kSaveOutput);
            items.push_back(0);
            items.push_back(Menu::kCopyOutput);
        }
        if (outputHeld && r.outputPaste)
            items.push_back(Menu::kPasteOutput);
        if (outputHeld && r.outputEQ)
            items.push_back(Menu::kPasteOutputEQ);
    }
    if (copyDevice)
        items.push_back(Menu::kCopyDevice);
    if (pasteDevice)
        items.push_back(Menu::kPasteDevice);
    return items;
}

void CR7BDevice::ShowChannelMenu(int channel, int, int)
{
    // A result of 0 means no command was picked, and nothing runs. The x and y arguments are not
    // used.
    if (const int command = ChannelMenu::Run(ChannelMenuCommands(channel), ChannelMenu::CommandText); command != 0)
        OnContextCommand(command, channel);
}

// ---- the clipboards ----

int CR7BDevice::ClipboardKind() const
{
    if (m_core == nullptr)
        return CFamilyClipboard::kEmpty;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    // The dynamic_cast makes a slot that has this family's id but content of another type read as
    // empty, which keeps the static_cast in Clipboard on the right type.
    return dynamic_cast<const CR7BClipboardContent*>(clipboard.content.get()) != nullptr ? clipboard.kind
                                                                                         : CFamilyClipboard::kEmpty;
}

const CR7BClipboardContent* CR7BDevice::Clipboard(int kind, int& channel) const
{
    if (m_core == nullptr || ClipboardKind() != kind)
        return nullptr;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    // Input copies record their channel in channel, and output copies in secondChannel. The
    // out-parameter is written even when the range check below then fails.
    channel = kind == CFamilyClipboard::kInputChannel ? clipboard.channel : clipboard.secondChannel;
    // A device image needs no channel. A channel image must lie on the side its kind names; for
    // example, an output copy with secondChannel 3 gives null.
    const bool fits = kind == CFamilyClipboard::kDevice ||
                      (kind == CFamilyClipboard::kInputChannel ? channel >= 0 && channel < kInputs
                                                               : channel >= kInputs && channel < kChannels);
    return fits ? static_cast<const CR7BClipboardContent*>(clipboard.content.get()) : nullptr;
}

bool CR7BDevice::OutputSourceHeld() const
{
    if (m_core == nullptr)
        return false;
    int channel = 0;
    // This family's own output copy is checked first; the R7A clipboard counts only when this
    // family holds no output copy.
    if (Clipboard(CFamilyClipboard::kOutputChannel, channel) != nullptr)
        return true;
    const CFamilyClipboard& r7a = m_core->GetClipboard(CR7AClipboardContent::kFamilyId);
    // The R7A copy counts only when its content really is R7A content and its channel lies in the
    // R7A output range.
    return r7a.kind == CFamilyClipboard::kOutputChannel &&
           dynamic_cast<const CR7AClipboardContent*>(r7a.content.get()) != nullptr &&
           r7a.secondChannel >= CR7ASettings::kInputs && r7a.secondChannel < CR7ASettings::kChannels;
}

void CR7BDevice::CopyToClipboard(int command, int channel)
{
    if (m_core == nullptr)
        return;
    m_core->ClearClipboards();
    CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    // Any command other than the two channel copies stores a device image. Every kind carries the
    // whole settings and header; the kind and its channel say what a later paste may take.
    clipboard.kind = command == Menu::kCopyInput    ? CFamilyClipboard::kInputChannel
                     : command == Menu::kCopyOutput ? CFamilyClipboard::kOutputChannel
                                                    : CFamilyClipboard::kDevice;
    clipboard.modelCode = GetType();
    if (command == Menu::kCopyInput)
        clipboard.channel = channel;
    if (command == Menu::kCopyOutput)
        clipboard.secondChannel = channel;
    auto content = std::make_unique<CR7BClipboardContent>();
    content->settings = m_settings;
    content->header = m_header;
    clipboard.content = std::move(content);
}

// ---- the commands ----

std::vector<int> CR7BDevice::LinkGroupOf(int channel) const
{
    // side is the first channel of the clicked channel's side: 0 for inputs, kInputs for outputs.
    // For channel 10 with LinkMask(10) = 0b101, bits 0 and 2 give the group {8, 10}; with a mask
    // of 0 the group is {10}.
    const int side = channel < kInputs ? 0 : kInputs;
    std::vector<int> group;
    // The channel clicked always takes the paste, also when a header from a device or file lacks its own link
    // bit; its partners follow the mask.
    for (int j = 0; j < 8; ++j)
        if (side + j == channel || ((m_header.LinkMask(channel) >> j) & 1u) != 0)
            group.push_back(side + j);
    return group;
}

CChangedSettingsMessages CR7BDevice::WatchCurrentSettings()
{
    // The lambda builds the header message and the seven block messages of preset 0 (the current
    // settings), in that order.
    return CChangedSettingsMessages([this] {
        CChangedSettingsMessages::Messages messages;
        messages.push_back(MakeBlockMessage(0, kHeaderBlock));
        for (int block = 0; block < kParameterBlocks; ++block)
            messages.push_back(MakeBlockMessage(0, block));
        return messages;
    });
}

void CR7BDevice::RefreshPanelGraphs(bool eq, bool deq, bool compressors)
{
    if (!m_panel)
        return;
    if (eq)
        m_panel->InvalidateEQCurves();
    if (deq)
        m_panel->InvalidateDEQCurves();
    if (compressors)
        m_panel->RefreshCompressorGraphs();
    // The window is refreshed even when no curve was asked for.
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

void CR7BDevice::OnContextCommand(int command, int channel)
{
    // Each command below checks its side again, so a command meant for the other side does
    // nothing.
    if (channel < 0 || channel >= kChannels)
        return;
    const bool output = channel >= kInputs;
    switch (command) {
    case Menu::kLoadOutput: {
        if (!output)
            return;
        CFileDialogOptions options;
        options.title = "Load ZKM61 Output Channel Settings";
        options.filter = "ZKM61 & R7A Output Channel Settings (*.zkm61opc;*.r7aopc)|*.zkm61opc;*.r7aopc||";
        options.defaultExtension = "zkm61opc";
        const std::optional<std::string> path = CModalService::Get().GetOpenFileName(options);
        if (!path)
            return;
        // The kind goes by the text after the last ".", compared exactly.
        const std::size_t dot = path->rfind('.');
        // A path without a dot gives an empty extension. An upper-case "ZKM61OPC" matches neither
        // kind, and nothing loads or warns.
        const std::string extension = dot == std::string::npos ? std::string() : path->substr(dot + 1);
        if (extension == "zkm61opc")
            LoadOutputChannelFile(channel, *path);
        else if (extension == "r7aopc")
            ImportR7AOutputChannelFile(channel, *path);
        return;
    }
    case Menu::kSaveOutput: {
        if (!output)
            return;
        CFileDialogOptions options;
        options.title = "Save ZKM61 Output Channel Settings";
        options.filter = "ZKM61 Output Channel Settings (*.zkm61opc)|*.zkm61opc||";
        options.defaultExtension = "zkm61opc";
        // Cancelling the dialog gives no path, and nothing is written.
        if (const std::optional<std::string> path = CModalService::Get().GetSaveFileName(options))
            WriteOutputChannelFile(channel, *path);
        return;
    }
    case Menu::kCopyInput:
    case Menu::kCopyOutput:
        // A channel copy must match the side of the channel clicked: kCopyOutput on an input, or
        // kCopyInput on an output, does nothing.
        if ((command == Menu::kCopyOutput) != output)
            return;
        CopyToClipboard(command, channel);
        return;
    case Menu::kCopyDevice:
        // The device copy ignores which channel was clicked.
        CopyToClipboard(command, channel);
        return;
    case Menu::kPasteInput:
    case Menu::kPasteInputEQ:
    case Menu::kPasteInputDEQ:
        if (!output)
            PasteInputFromClipboard(command, channel);
        return;
    case Menu::kPasteOutput:
    case Menu::kPasteOutputEQ:
        if (output)
            PasteOutputFromClipboard(command, channel);
        return;
    case Menu::kPasteDevice:
        PasteDeviceFromClipboard();
        return;
    default:
        return;
    }
}

void CR7BDevice::PasteInputFromClipboard(int command, int channel)
{
    int source = 0;
    // The current settings are recorded here, before any change, so QueueChanged can send the
    // blocks the paste altered. It runs even when the clipboard no longer fits.
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    if (const CR7BClipboardContent* clip = Clipboard(CFamilyClipboard::kInputChannel, source)) {
        // Paste EQ takes only the PEQ part and Paste DEQ only the dynamic EQ. A whole paste takes
        // all five parts, and the channel name too.
        const unsigned parts =
            command == Menu::kPasteInputEQ ? r7b_copy::kEQ
            : command == Menu::kPasteInputDEQ
                ? r7b_copy::kDEQ
                : r7b_copy::kGain | r7b_copy::kDelay | r7b_copy::kDynamics | r7b_copy::kEQ | r7b_copy::kDEQ;
        for (int j : LinkGroupOf(channel)) {
            // Every channel of the group takes the same source channel, so a paste onto a linked
            // input fills all its partners alike.
            r7b_copy::CopyInputParts(m_settings, j, clip->settings, source, parts);
            if (command == Menu::kPasteInput)
                m_header.channelNames[std::size_t(j)] = clip->header.channelNames[std::size_t(source)];
        }
    }
    sent.QueueChanged(*this);
    const bool whole = command == Menu::kPasteInput;
    // For example, Paste DEQ redraws only the dynamic-EQ curves, while a whole paste also redraws
    // the compressor graphs.
    RefreshPanelGraphs(whole || command == Menu::kPasteInputEQ, whole || command == Menu::kPasteInputDEQ, whole);
}

void CR7BDevice::PasteOutputFromClipboard(int command, int channel)
{
    const bool whole = command == Menu::kPasteOutput;
    // Outputs have no dynamic-EQ part. The offset gain is copied separately below, and only on a
    // whole paste.
    const unsigned parts =
        whole ? r7b_copy::kGain | r7b_copy::kDelay | r7b_copy::kDynamics | r7b_copy::kEQ : unsigned(r7b_copy::kEQ);
    int source = 0;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    if (const CR7BClipboardContent* clip = Clipboard(CFamilyClipboard::kOutputChannel, source)) {
        for (int j : LinkGroupOf(channel)) {
            // Outputs are indexed from 0 within the settings, so the target is j - kInputs and the
            // source is source - kInputs.
            r7b_copy::CopyOutputParts(m_settings, j - kInputs, clip->settings, kInputs, source - kInputs, parts);
            if (whole) {
                r7b_copy::CopyOffsetGain(m_settings, j - kInputs, clip->settings, source - kInputs);
                m_header.channelNames[std::size_t(j)] = clip->header.channelNames[std::size_t(source)];
            }
        }
    } else if (OutputSourceHeld() && m_core != nullptr) {
        // The R7A family's output channel: the same blocks without an offset gain, which stays.
        const CFamilyClipboard& r7a = m_core->GetClipboard(CR7AClipboardContent::kFamilyId);
        const auto& clip = static_cast<const CR7AClipboardContent&>(*r7a.content);
        // The R7A output index is counted from the R7A family's own input count, not from this
        // family's.
        const int from = r7a.secondChannel - CR7ASettings::kInputs;
        for (int j : LinkGroupOf(channel)) {
            r7b_copy::CopyOutputParts(m_settings, j - kInputs, clip.settings, CR7ASettings::kInputs, from, parts);
            if (whole)
                m_header.SetChannelName(j, clip.header.GetChannelName(r7a.secondChannel));
        }
    }
    sent.QueueChanged(*this);
    // EQ curves are always redrawn; dynamic-EQ curves only after a whole paste.
    RefreshPanelGraphs(true, whole, false);
}

void CR7BDevice::PasteDeviceFromClipboard()
{
    int unused = 0;
    const CR7BClipboardContent* clip = Clipboard(CFamilyClipboard::kDevice, unused);
    if (clip == nullptr)
        return;
    {
        // The mutex covers both replacing the settings and queuing their changed blocks, because
        // every QueueMessage is made under it.
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        m_settings = clip->settings;
        r7b_copy::TakeHeaderHead(m_header, clip->header);
        sent.QueueChanged(*this);
    }
    // A pasted device image leaves no preset current.
    m_info.currentPreset = 0;
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        m_panel->InvalidateDEQCurves();
        m_panel->RefreshCompressorGraphs();
        // The current page is shown again so that its controls take the pasted values.
        m_panel->ShowPage(m_panel->GetCurrentPage());
    }
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

// ---- small operations of the panel, the tile and the parameter code ----

bool CR7BDevice::IsChannelOverload(int channel)
{
    if (!IsOnline() || channel < 0 || channel >= kChannels)
        return false;
    // The meter level is in 0.01 dB. A level of -50 gives -0.5 dB and counts as overload; a level
    // of -100 gives exactly -1.0 and does not.
    return double(m_settings.levelMeters[std::size_t(channel)].level) / 100.0 > -1.0;
}
