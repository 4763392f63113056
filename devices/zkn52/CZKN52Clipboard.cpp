// The ZKN52 output context menu and its commands (output-channel files, copy to and paste from the family's
// clipboard) and the pastes between two ZKN52 devices that the linking panel asks for.
#include "devices/zkn52/CZKN52Device.h"

#include "core/CLink.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"

#include <memory>
#include <mutex>

namespace {

// Answers whether a link class mask lets one class through. Every copy in this file asks through
// it.
bool ZKN52Copies(int classMask, std::int32_t classBit)
{
    return CLink::CopiesClass(classMask, classBit);
}

// Output `to` of `into` takes the EQ bands and crossovers of output `from` of `source`.
void CopyZKN52OutputEq(CZKN52Settings& into, const CZKN52Settings& source, int to, int from)
{
    // Copies every band of the output, then the high-pass and low-pass crossovers. The outputs are
    // not range-checked here, so each caller checks `to` and `from` against the 16 outputs first.
    for (int band = 0; band < CZKN52Settings::kBands; ++band)
        into.Band(to, band) = source.Band(from, band);
    into.highPass[std::size_t(to)] = source.highPass[std::size_t(from)];
    into.lowPass[std::size_t(to)] = source.lowPass[std::size_t(from)];
}

// Output `to` of `into` takes the output classes of output `from` of `source` that the mask lets through.
void CopyZKN52OutputClasses(CZKN52Settings& into, const CZKN52Settings& source, int to, int from, int mask)
{
    const auto t = std::size_t(to);
    const auto f = std::size_t(from);
    // Gain and offset gain travel together under the one gains class. Each other class moves its
    // own field, and the EQ class brings the crossovers along with the bands.
    if (ZKN52Copies(mask, CLink::kOutputGains)) {
        into.outputGains[t] = source.outputGains[f];
        into.offsetGains[t] = source.offsetGains[f];
    }
    if (ZKN52Copies(mask, CLink::kOutputDelays))
        into.delays[t] = source.delays[f];
    if (ZKN52Copies(mask, CLink::kOutputLimiters))
        into.limiters[t] = source.limiters[f];
    if (ZKN52Copies(mask, CLink::kOutputEQ))
        CopyZKN52OutputEq(into, source, to, from);
}

// Returns content only when the stored kind matches. `output` is written only on that match, so a
// caller must give it a starting value. Content of another type gives null through the cast.
const CZKN52ClipboardContent* ZKN52Holding(IFamilyHost* core, int kind, int* output = nullptr)
{
    if (core == nullptr)
        return nullptr;
    const CFamilyClipboard& clipboard = core->GetClipboard(CZKN52ClipboardContent::kFamilyId);
    if (clipboard.kind != kind)
        return nullptr;
    if (output != nullptr)
        *output = clipboard.secondChannel;
    return dynamic_cast<const CZKN52ClipboardContent*>(clipboard.content.get());
}

} // namespace

// ---- the menu ----

const char* CZKN52Device::ContextCommandText(int command)
{
    switch (command) {
    case kLoadOutputCommand:
        return ChannelMenu::CommandText(ChannelMenu::kLoadOutput);
    case kSaveOutputCommand:
        return ChannelMenu::CommandText(ChannelMenu::kSaveOutput);
    case kCopyOutputCommand:
        return ChannelMenu::CommandText(ChannelMenu::kCopyOutput);
    case kCopyDeviceCommand:
        return ChannelMenu::CommandText(ChannelMenu::kCopyDevice);
    case kPasteOutputCommand:
        return ChannelMenu::CommandText(ChannelMenu::kPasteOutput);
    case kPasteDeviceCommand:
        return ChannelMenu::CommandText(ChannelMenu::kPasteDevice);
    case kPasteOutputEqCommand:
        return ChannelMenu::CommandText(ChannelMenu::kPasteOutputEQ);
    default:
        return "";
    }
}

std::vector<int> CZKN52Device::ContextMenuCommands(int output)
{
    std::vector<int> items;
    // An output outside the range gets an empty menu, which ShowContextMenu hands to the menu
    // runner as it is.
    if (output < 0 || output >= kOutputs)
        return items;
    // A permission counts while the device is locked with restricted access; each bit alone restricts.
    const bool restricted = IsLocked() && (std::uint32_t(m_info.lockWord) & CZKN52DeviceInfoRecord::kRestrictedAccess);
    // A permission bit blocks only while restricted; an unlocked or unrestricted device allows
    // every command. E.g. restricted with only bit 2 set: eq is false, so load and paste-device
    // are false, while save and copy-device still pass.
    const auto allows = [&](std::initializer_list<int> bits) {
        for (int bit : bits)
            if (restricted && (std::uint32_t(m_info.permissions) >> bit & 1u) != 0)
                return false;
        return true;
    };
    const bool eq = allows({2, 3});
    const bool save = allows({1, 3, 7, 9, 10, 12});
    // The permissions chain: load needs eq, copy-device needs save, paste-device needs load, so
    // one blocked bit can remove several items.
    const bool load = eq && allows({0, 1, 6, 7, 8, 9, 10, 11, 12});
    const bool copyDevice = save && allows({5});
    const bool pasteDevice = load && allows({4, 5});
    const bool holdsOutput = ZKN52Holding(m_core, CFamilyClipboard::kOutputChannel) != nullptr;
    const bool holdsDevice = ZKN52Holding(m_core, CFamilyClipboard::kDevice) != nullptr;
    if (load)
        items.push_back(kLoadOutputCommand);
    if (save)
        items.insert(items.end(), {kSaveOutputCommand, 0, kCopyOutputCommand});
    // Paste items appear only while the family's clipboard holds content of the matching kind, so
    // an empty clipboard, or one holding the other kind, hides them.
    if (load && holdsOutput)
        items.push_back(kPasteOutputCommand);
    if (eq && holdsOutput)
        items.push_back(kPasteOutputEqCommand);
    if (copyDevice)
        items.push_back(kCopyDeviceCommand);
    if (pasteDevice && holdsDevice)
        items.push_back(kPasteDeviceCommand);
    return items;
}

void CZKN52Device::ShowContextMenu(int output)
{
    // Only a nonzero result is dispatched, with the same output passed back.
    if (const int command = ChannelMenu::Run(ContextMenuCommands(output), ContextCommandText); command != 0)
        OnContextCommand(command, output);
}

void CZKN52Device::OnContextCommand(int command, int output)
{
    // Checked here as well as in the menu builder, because this override is public and can be
    // reached without the menu.
    if (output < 0 || output >= kOutputs)
        return;
    switch (command) {
    case kLoadOutputCommand:
        LoadOutputChannelCommand(output);
        break;
    case kSaveOutputCommand:
        SaveOutputChannelCommand(output);
        break;
    case kCopyOutputCommand:
        CopyOutputToBuffer(output);
        break;
    case kCopyDeviceCommand:
        CopyDeviceToBuffer();
        break;
    case kPasteOutputCommand:
    case kPasteOutputEqCommand:
        // Both output pastes share one routine; the EQ command only sets eqOnly.
        PasteOutputFromBuffer(output, command == kPasteOutputEqCommand);
        break;
    case kPasteDeviceCommand:
        PasteDeviceFromBuffer();
        break;
    default:
        break;
    }
}

// ---- the clipboard ----

namespace {

// Clears the clipboards first, then stamps this family's clipboard with the kind and model code.
// The caller fills in the channel and the content.
CFamilyClipboard* ZKN52CopyInto(IFamilyHost* core, int kind, std::int32_t model)
{
    if (core == nullptr)
        return nullptr;
    core->ClearClipboards();
    CFamilyClipboard& clipboard = core->GetClipboard(CZKN52ClipboardContent::kFamilyId);
    clipboard.kind = kind;
    clipboard.modelCode = model;
    return &clipboard;
}

} // namespace

void CZKN52Device::CopyOutputToBuffer(int output)
{
    if (output < 0 || output >= kOutputs)
        return;
    CFamilyClipboard* clipboard = ZKN52CopyInto(m_core, CFamilyClipboard::kOutputChannel, GetType());
    if (clipboard == nullptr)
        return;
    // The copied output's number travels in secondChannel, which ZKN52Holding reads back as the
    // paste's source output.
    clipboard->secondChannel = output;
    auto content = std::make_unique<CZKN52ClipboardContent>();
    // Copies the whole settings and header, not just the one output, so a paste can take the
    // source output's fields and name from them.
    content->settings = m_currentSettings;
    content->header = m_currentHeader;
    clipboard->content = std::move(content);
}

void CZKN52Device::CopyDeviceToBuffer()
{
    CFamilyClipboard* clipboard = ZKN52CopyInto(m_core, CFamilyClipboard::kDevice, GetType());
    if (clipboard == nullptr)
        return;
    auto content = std::make_unique<CZKN52ClipboardContent>();
    content->settings = m_currentSettings;
    content->header = m_currentHeader;
    clipboard->content = std::move(content);
}

void CZKN52Device::PasteOutputFromBuffer(int output, bool eqOnly)
{
    int from = 0;
    const CZKN52ClipboardContent* clipboard = ZKN52Holding(m_core, CFamilyClipboard::kOutputChannel, &from);
    // Both the target and the stored source output are checked, since both index per-output
    // arrays.
    if (clipboard == nullptr || output < 0 || output >= kOutputs || from < 0 || from >= kOutputs)
        return;
    const CZKN52Settings& source = clipboard->settings;
    // Must be taken before the loop, so that QueueChanged afterwards can tell which header and
    // blocks the paste altered.
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    const auto f = std::size_t(from);
    // The output itself always takes the paste, also when its link mask lacks its own bit.
    const auto mask = std::uint32_t(m_currentHeader.linkMasks[std::size_t(output)]) | (1u << output);
    // Each set bit names a target output. E.g. output 1 with link mask 0b0100 gives the mask
    // 0b0110, so outputs 1 and 2 both take source output `from`.
    for (int j = 0; j < kOutputs; ++j) {
        if ((mask >> j & 1u) == 0)
            continue;
        CopyZKN52OutputEq(m_currentSettings, source, j, from);
        // An EQ-only paste stops after the bands and crossovers, leaving the gains, delay, limiter
        // and name as they were.
        if (eqOnly)
            continue;
        const auto t = std::size_t(j);
        m_currentSettings.outputGains[t] = source.outputGains[f];
        m_currentSettings.offsetGains[t] = source.offsetGains[f];
        m_currentSettings.delays[t] = source.delays[f];
        m_currentSettings.limiters[t] = source.limiters[f];
        // The name comes from the clipboard's header, so a full paste gives every linked output
        // the source output's name.
        m_currentHeader.channelNames[t] = clipboard->header.channelNames[f];
    }
    sent.QueueChanged(*this);
    // False: the page is not shown again; the curves are invalidated and the window refreshed.
    RefreshAfterPaste(false);
}

void CZKN52Device::PasteDeviceFromBuffer()
{
    const CZKN52ClipboardContent* clipboard = ZKN52Holding(m_core, CFamilyClipboard::kDevice);
    if (clipboard == nullptr)
        return;
    {
        // The mutex is held across the watch, the replace and the queueing, and released before
        // the panel is refreshed.
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        m_currentSettings = clipboard->settings;
        m_currentHeader.TakeForPaste(clipboard->header);
        sent.QueueChanged(*this);
    }
    // Clearing the number also clears the changed flag, and while the number is 0
    // SetPresetModified never sets that flag again.
    m_info.currentPreset = 0;
    RefreshAfterPaste(true);
}

CChangedSettingsMessages CZKN52Device::WatchCurrentSettings()
{
    // Builds the header message first, then blocks 0 up to kBlocks-1, the same order
    // QueueCurrentSettings uses.
    return CChangedSettingsMessages([this] {
        CChangedSettingsMessages::Messages messages;
        messages.push_back(BuildBlockMessage(0, kHeaderBlock));
        for (int block = 0; block < kBlocks; ++block)
            messages.push_back(BuildBlockMessage(0, block));
        return messages;
    });
}

void CZKN52Device::RefreshAfterPaste(bool showPage)
{
    InvalidatePanelCurves();
    // Only a whole-device paste shows a page again, and it shows the page the panel is already on,
    // so the panel stays where it was.
    if (showPage && m_panel)
        m_panel->ShowPage(m_panel->GetCurrentPage());
    RefreshPanelWindow();
}

// ---- link pastes ----

void CZKN52Device::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CZKN52Device*>(source);
    // A source of another family is skipped, and so is a paste of a device onto itself.
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        CZKN52Settings& into = m_currentSettings;
        const CZKN52Settings& settings = from->m_currentSettings;
        for (int o = 0; o < kOutputs; ++o) {
            // For each output o, the matrix class brings the whole crosspoint column and entry o
            // of inputGains.
            if (ZKN52Copies(classMask, CLink::kMatrix)) {
                for (int input = 0; input < kInputs; ++input)
                    into.Crosspoint(input, o) = settings.Crosspoint(input, o);
                into.inputGains[std::size_t(o)] = settings.inputGains[std::size_t(o)];
            }
            // A device paste maps output o to output o.
            CopyZKN52OutputClasses(into, settings, o, o, classMask);
        }
        // The EQ-bypass toggles and the header fields are taken whatever the class mask says.
        m_eqBypassState = from->m_eqBypassState;
        m_eqBypassedBands = from->m_eqBypassedBands;
        m_currentHeader.TakeForPaste(from->m_currentHeader);
        sent.QueueChanged(*this);
    }
    m_info.currentPreset = 0;
    RefreshAfterPaste(false);
}

void CZKN52Device::PasteChannel(const CDevice* source, int sourceOutput, int targetOutput, int classMask)
{
    // Unlike PasteDevice, a source equal to this device is accepted, which copies between two of
    // its own outputs.
    const auto* from = dynamic_cast<const CZKN52Device*>(source);
    // Both outputs are checked: a number outside 0-15 has no blocks on either side.
    if (from == nullptr || sourceOutput < 0 || sourceOutput >= kOutputs || targetOutput < 0 || targetOutput >= kOutputs)
        return;
    {
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        CopyZKN52OutputClasses(m_currentSettings, from->m_currentSettings, targetOutput, sourceOutput, classMask);
        // The bypass toggles follow the source output whatever the mask says. Unlike PasteDevice,
        // the current preset number is kept.
        m_eqBypassState[std::size_t(targetOutput)] = from->m_eqBypassState[std::size_t(sourceOutput)];
        m_eqBypassedBands[std::size_t(targetOutput)] = from->m_eqBypassedBands[std::size_t(sourceOutput)];
        sent.QueueChanged(*this);
    }
    RefreshAfterPaste(false);
}
