#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "core/CLink.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/ChannelMenu.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"

#include <mutex>

static_assert(CQ5MClipboardContent::kFamilyId == CQ5MDevice::FAMILY_ID);

// Copy and paste between channels and devices of the family: through the system model's clipboard (the channel
// menu's commands, one of which takes an output of the sibling R7A family) and straight from another device (the
// linking panel, filtered by the link's class mask). Pastes write the program's copy of the current settings and
// then queue the blocks that hold what changed; they neither warn about nor stop at links of the system.

namespace {

constexpr int kInputs = CQ5MSettings::kInputs;
constexpr int kOutputs = CQ5MSettings::kOutputs;
constexpr int kChannels = CQ5MSettings::kChannels;

// The blocks of input a of `from` that the class mask lets through, into input b of `to`.
void CopyInputClasses(CQ5MSettings& to, const CQ5MSettings& from, int a, int b, int mask)
{
    channel_blocks::CopyInput(to, b, from, a, channel_blocks::InputBlocksOf(mask));
}

// Outputs by output number 0-7; the matrix gains feeding the output only when asked (a device paste).
void CopyOutputClasses(CQ5MSettings& to, const CQ5MSettings& from, int a, int b, int mask, bool withMatrix)
{
    channel_blocks::CopyOutput(to, b, from, a, kInputs, channel_blocks::OutputBlocksOf(mask));
    if (withMatrix && CLink::CopiesClass(mask, CLink::kMatrix))
        for (int input = 0; input < kInputs; ++input)
            to.matrixGains[std::size_t(input * kOutputs + b)] = from.matrixGains[std::size_t(input * kOutputs + a)];
}

// Every class bit but the given ones, under "Link All Except": what a partial paste copies through the class rule.
int OnlyClasses(int classes)
{
    return CLink::kLinkAllExcept | (0xFFFF & ~classes);
}

} // namespace

// ---- the 96 kHz filter-type limit ----

void CQ5MDevice::LimitFilterTypes(int channel)
{
    if (m_core == nullptr || m_currentHeader.sampleRate != 96000 || channel < kInputs || channel >= kChannels)
        return;
    const int output = channel - kInputs;
    // The steepest crossover slopes do not run at 96 kHz: 48 dB high-pass (109-111) and low-pass (209-211).
    constexpr std::int32_t kLastHighPass = 108;
    constexpr std::int32_t kLastLowPass = 208;
    const std::int32_t highPass = m_currentSettings.outputHighPass[std::size_t(output)].type;
    const std::int32_t lowPass = m_currentSettings.outputLowPass[std::size_t(output)].type;
    // Sent with the blocks the caller queues afterwards, not on its own; the views follow. A link member of the
    // system takes neither the paste nor the file, so it takes no limit of them either: it would hold a type its
    // device was never sent.
    CParamChange change = CParamChange::NotSent(nullptr);
    change.propagateToLinks = false;
    if (highPass > kLastHighPass)
        m_core->SetParamValue(CParamValue(CParamAddress(m_key, channel, 3, 4, 8, 0), kLastHighPass, PVT_INDEX), change);
    if (lowPass > kLastLowPass)
        m_core->SetParamValue(CParamValue(CParamAddress(m_key, channel, 3, 4, 9, 0), kLastLowPass, PVT_INDEX), change);
}

// ---- pastes from another device (a member joining a link) ----

void CQ5MDevice::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CQ5MDevice*>(source);
    if (from == nullptr || from == this)
        return;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int input = 0; input < kInputs; ++input)
        CopyInputClasses(m_currentSettings, from->m_currentSettings, input, input, classMask);
    for (int output = 0; output < kOutputs; ++output)
        CopyOutputClasses(m_currentSettings, from->m_currentSettings, output, output, classMask, true);
    m_bypassAll = from->m_bypassAll;
    m_bypassRestore = from->m_bypassRestore;
    m_currentHeader.TakeForPaste(from->m_currentHeader);
    if (CLink::CopiesClass(classMask, CLink::kOutputEQ))
        for (int output = 0; output < kOutputs; ++output)
            LimitFilterTypes(kInputs + output);
    sent.QueueChanged(*this);
    m_info.currentPreset = 0;
    RefreshPanelAfterPaste(false);
}

void CQ5MDevice::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CQ5MDevice*>(source);
    if (from == nullptr || sourceChannel < 0 || sourceChannel >= kChannels || targetChannel < 0 ||
        targetChannel >= kChannels || (sourceChannel < kInputs) != (targetChannel < kInputs))
        return;
    const bool input = sourceChannel < kInputs;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    if (input) {
        CopyInputClasses(m_currentSettings, from->m_currentSettings, sourceChannel, targetChannel, classMask);
    } else {
        CopyOutputClasses(m_currentSettings, from->m_currentSettings, sourceChannel - kInputs, targetChannel - kInputs,
                          classMask, false);
        if (CLink::CopiesClass(classMask, CLink::kOutputEQ))
            LimitFilterTypes(targetChannel);
    }
    m_bypassAll[std::size_t(targetChannel)] = from->m_bypassAll[std::size_t(sourceChannel)];
    m_bypassRestore[std::size_t(targetChannel)] = from->m_bypassRestore[std::size_t(sourceChannel)];
    sent.QueueChanged(*this);
    RefreshPanelAfterPaste(false);
}

// ---- the clipboard ----

void CQ5MDevice::CopyToClipboard(int command, int channel)
{
    const int32_t kind = command == ChannelMenu::kCopyInput    ? CFamilyClipboard::kInputChannel
                         : command == ChannelMenu::kCopyOutput ? CFamilyClipboard::kOutputChannel
                                                               : CFamilyClipboard::kDevice;
    FillFamilyClipboard<CQ5MClipboardContent>(m_core, kind, GetType(), channel, m_currentSettings, m_currentHeader);
}

const CQ5MClipboardContent* CQ5MDevice::ClipboardHolding(int kind) const
{
    if (m_core == nullptr)
        return nullptr;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(FAMILY_ID);
    return clipboard.kind == kind ? dynamic_cast<const CQ5MClipboardContent*>(clipboard.content.get()) : nullptr;
}

const CR7AClipboardContent* CQ5MDevice::R7AClipboardHolding(int kind) const
{
    if (m_core == nullptr)
        return nullptr;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(CR7AClipboardContent::kFamilyId);
    return clipboard.kind == kind ? dynamic_cast<const CR7AClipboardContent*>(clipboard.content.get()) : nullptr;
}

void CQ5MDevice::PasteDeviceFromClipboard()
{
    if (m_core == nullptr)
        return;
    const CQ5MClipboardContent* clipboard = ClipboardHolding(CFamilyClipboard::kDevice);
    if (clipboard == nullptr)
        return;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    m_currentSettings = clipboard->settings;
    // The pasted links first, so that a filter-type limit reaches the channels linked as the device will be.
    m_currentHeader.TakeForPaste(clipboard->header);
    for (int output = 0; output < kOutputs; ++output)
        LimitFilterTypes(kInputs + output);
    sent.QueueChanged(*this);
    m_info.currentPreset = 0;
    RefreshPanelAfterPaste(true);
}

void CQ5MDevice::PasteChannelFromClipboard(int command, int channel)
{
    if (m_core == nullptr || channel < 0 || channel >= kChannels)
        return;
    const bool toInput = command == ChannelMenu::kPasteInput || command == ChannelMenu::kPasteInputEQ ||
                         command == ChannelMenu::kPasteInputDEQ;
    if (toInput != (channel < kInputs))
        return;
    const CQ5MClipboardContent* clipboard =
        ClipboardHolding(toInput ? CFamilyClipboard::kInputChannel : CFamilyClipboard::kOutputChannel);
    const CFamilyClipboard& held = m_core->GetClipboard(FAMILY_ID);
    const int source = toInput ? held.channel : held.secondChannel;
    // A clipboard that holds no channel of the kind has no source to take; nothing is pasted then.
    if (clipboard == nullptr || !(toInput ? source >= 0 && source < kInputs : source >= kInputs && source < kChannels))
        return;
    const CQ5MSettings& from = clipboard->settings;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int target : m_currentHeader.LinkGroup(channel)) {
        switch (command) {
        case ChannelMenu::kPasteInput:
            CopyInputClasses(m_currentSettings, from, source, target, CLink::kLinkAll);
            m_currentHeader.channelNames[std::size_t(target)] = clipboard->header.channelNames[std::size_t(source)];
            break;
        case ChannelMenu::kPasteInputEQ:
            CopyInputClasses(m_currentSettings, from, source, target, OnlyClasses(CLink::kInputEQ));
            break;
        case ChannelMenu::kPasteInputDEQ:
            CopyInputClasses(m_currentSettings, from, source, target, OnlyClasses(CLink::kInputDEQ));
            break;
        case ChannelMenu::kPasteOutput:
            CopyOutputClasses(
                m_currentSettings, from, source - kInputs, target - kInputs,
                OnlyClasses(CLink::kOutputGains | CLink::kOutputDelays | CLink::kOutputLimiters | CLink::kOutputEQ),
                false);
            m_currentHeader.channelNames[std::size_t(target)] = clipboard->header.channelNames[std::size_t(source)];
            LimitFilterTypes(target);
            CopyOutputClasses(m_currentSettings, from, source - kInputs, target - kInputs,
                              OnlyClasses(CLink::kOutputDEQ), false);
            break;
        case ChannelMenu::kPasteOutputEQ:
            CopyOutputClasses(m_currentSettings, from, source - kInputs, target - kInputs,
                              OnlyClasses(CLink::kOutputEQ), false);
            LimitFilterTypes(target);
            break;
        case kCmdPasteOutputDEQ:
            CopyOutputClasses(m_currentSettings, from, source - kInputs, target - kInputs,
                              OnlyClasses(CLink::kOutputDEQ), false);
            break;
        default:
            return;
        }
    }
    sent.QueueChanged(*this);
    RefreshPanelAfterPaste(false);
}

void CQ5MDevice::PasteR7AOutputFromClipboard(int channel)
{
    if (m_core == nullptr || channel < kInputs || channel >= kChannels)
        return;
    const CR7AClipboardContent* clipboard = R7AClipboardHolding(CFamilyClipboard::kOutputChannel);
    const int source = m_core->GetClipboard(CR7AClipboardContent::kFamilyId).secondChannel;
    if (clipboard == nullptr || source < kInputs || source >= kChannels)
        return;
    const CR7ASettings& from = clipboard->settings;
    const int a = source - kInputs;
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int target : m_currentHeader.LinkGroup(channel)) {
        const int b = target - kInputs;
        m_currentSettings.gains[std::size_t(target)] = from.gains[std::size_t(source)];
        m_currentSettings.delays[std::size_t(target)] = from.delays[std::size_t(source)];
        m_currentSettings.limiters[std::size_t(b)] = from.limiters[std::size_t(a)];
        // The R7A output has sixteen PEQ bands; the eight of a Q5M output take the first eight.
        for (int band = 0; band < CQ5MSettings::kOutputBands; ++band)
            m_currentSettings.OutputBand(b, band) =
                from.outputPeq[std::size_t(a * CR7ASettings::kOutputPeqBands + band)];
        m_currentSettings.outputHighPass[std::size_t(b)] = from.outputHighPass[std::size_t(a)];
        m_currentSettings.outputLowPass[std::size_t(b)] = from.outputLowPass[std::size_t(a)];
        LimitFilterTypes(target);
    }
    sent.QueueChanged(*this);
    RefreshPanelAfterPaste(false);
}

// ---- after a paste ----

CChangedSettingsMessages CQ5MDevice::WatchCurrentSettings()
{
    return CChangedSettingsMessages([this] {
        CChangedSettingsMessages::Messages messages;
        for (int block : {int(kHeaderBlock), 0, 1, 2, 3})
            messages.push_back(NewPresetMessage(0, block));
        return messages;
    });
}

void CQ5MDevice::RefreshPanelAfterPaste(bool showPageAgain)
{
    if (!m_panel)
        return;
    m_panel->InvalidateAllCurves();
    if (showPageAgain)
        m_panel->ShowPage(m_panel->GetCurrentPage());
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}
