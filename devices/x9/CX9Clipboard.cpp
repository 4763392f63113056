// The channel menu and its commands (output-channel files, copy to and paste from the family's clipboard) and the
// pastes between two X9 devices that the linking panel asks for.

#include "devices/x9/CX9Device.h"

#include "core/CLink.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/ChannelMenu.h"
#include "platform/CModalService.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The family's own command beside the shared ones: the output's EQ bands and crossover filters only.
constexpr int kPasteOutputEqXover = 10;

// The family's own command borrows the shared text of the output EQ paste; every other command
// takes the shared text as it is.
const char* CommandText(int command)
{
    if (command == kPasteOutputEqXover)
        return ChannelMenu::CommandText(ChannelMenu::kPasteOutputEQ);
    return ChannelMenu::CommandText(command);
}

CFileDialogOptions OutputChannelFileOptions(const char* title)
{
    // One options builder serves both the load and the save dialog, so they share the filter and
    // extension and differ only in title.
    CFileDialogOptions options;
    options.title = title;
    options.filter = "Q5M Output Channel Settings (*.g6nopc)|*.g6nopc||";
    options.defaultExtension = "g6nopc";
    return options;
}

// A compressor or limiter takes the other's settings but keeps the top of its own model's range, which another
// model's device may have set otherwise.
template <class Block>
void TakeDynamics(Block& to, const Block& from)
{
    // The target's maxLevel is saved before the whole-block assignment and put back after it.
    const std::int32_t maxLevel = to.maxLevel;
    to = from;
    to.maxLevel = maxLevel;
}

bool Copies(int classMask, std::int32_t classBit)
{
    return CLink::CopiesClass(classMask, classBit);
}

// The slots a link mask names, the channel's own slot always among them.
unsigned LinkedSlots(std::uint8_t mask, int own)
{
    // Example: mask 0b0010 on own slot 2 gives 0b0110; bits above the fourth are dropped, so at
    // most four slots come out.
    return (unsigned(mask) | (1u << own)) & 0xFu;
}

void CopyInputEq(CX9Settings& to, const CX9Settings& from, int target, int source)
{
    channel_blocks::CopyInput(to, target, from, source, channel_blocks::kEQ);
}

void CopyOutputEq(CX9Settings& to, const CX9Settings& from, int target, int source)
{
    channel_blocks::CopyOutput(to, target, from, source, 0, channel_blocks::kEQ);
}

// Input `i` of `to` takes the classes of input `f` of `from` that the mask lets through.
void CopyInputClasses(CX9Settings& to, const CX9Settings& from, int i, int f, int mask)
{
    // The dynamics block is taken out of the block copy and done through TakeDynamics, so the
    // compressor keeps its own maxLevel.
    const unsigned blocks = channel_blocks::InputBlocksOf(mask);
    channel_blocks::CopyInput(to, i, from, f, blocks & ~unsigned(channel_blocks::kDynamics));
    if (blocks & channel_blocks::kDynamics)
        TakeDynamics(to.compressors[std::size_t(i)], from.compressors[std::size_t(f)]);
}

// Output `k` (channel `kc`) of `to` takes the classes of output `m` (channel `mc`) of `from`; the matrix only
// when asked, since a single channel's paste leaves it.
void CopyOutputClasses(CX9Settings& to, const CX9Settings& from, int kc, int k, int mc, int m, int mask,
                       bool withMatrix)
{
    // The matrix copies the gain of every input slot into output k from output m's column.
    if (withMatrix && Copies(mask, CLink::kMatrix))
        for (int input = 0; input < CX9Settings::kInputSlots; ++input)
            to.MatrixGain(input, k) = from.MatrixGain(input, m);
    // The two records may count their inputs differently: gain and delay go by each side's own channel.
    if (Copies(mask, CLink::kOutputGains))
        to.gains[std::size_t(kc)] = from.gains[std::size_t(mc)];
    if (Copies(mask, CLink::kOutputDelays))
        to.delays[std::size_t(kc)] = from.delays[std::size_t(mc)];
    // Limiters go through TakeDynamics, so they too keep this model's maxLevel.
    if (Copies(mask, CLink::kOutputLimiters))
        TakeDynamics(to.limiters[std::size_t(k)], from.limiters[std::size_t(m)]);
    // Of the blocks the mask names, only EQ and dynamic EQ are passed to the block copy here.
    channel_blocks::CopyOutput(
        to, k, from, m, 0, channel_blocks::OutputBlocksOf(mask) & (channel_blocks::kEQ | channel_blocks::kDynamicEQ));
}

} // namespace

std::vector<int> CX9Device::ChannelMenuCommands(int channel) const
{
    using namespace ChannelMenu;
    std::vector<int> items;
    // A channel out of range or a missing core gives an empty list.
    if (channel < 0 || channel >= GetChannelCount() || m_core == nullptr)
        return items;
    const CFamilyClipboard& clipboard = m_core->GetClipboard(CX9ClipboardContent::kFamilyId);
    // A paste is offered only when the clipboard holds the right kind and its content really is
    // this family's type.
    const auto holds = [&](int kind) {
        return clipboard.kind == kind && dynamic_cast<const CX9ClipboardContent*>(clipboard.content.get());
    };
    if (channel < GetInputCount()) {
        items.push_back(kCopyInput);
        if (holds(CFamilyClipboard::kInputChannel)) {
            items.push_back(kPasteInput);
            items.push_back(kPasteInputEQ);
        }
    } else {
        items.insert(items.end(), {kLoadOutput, kSaveOutput, 0, kCopyOutput});
        if (holds(CFamilyClipboard::kOutputChannel)) {
            items.push_back(kPasteOutput);
            // Outputs offer two pastes: the whole channel, and this family's EQ and crossover
            // paste.
            items.push_back(kPasteOutputEqXover);
        }
    }
    // Copying the whole device is offered on every channel; pasting it is offered only when the
    // clipboard holds a device.
    items.push_back(kCopyDevice);
    if (holds(CFamilyClipboard::kDevice))
        items.push_back(kPasteDevice);
    return items;
}

void CX9Device::ShowChannelMenu(int channel)
{
    // Run returns 0 when nothing was chosen.
    if (const int command = ChannelMenu::Run(ChannelMenuCommands(channel), CommandText); command != 0)
        OnContextCommand(command, channel);
}

void CX9Device::OnContextCommand(int command, int channel)
{
    // Out-of-range channels are ignored. Below, each channel command acts only on its own side, so
    // a command for the other side does nothing.
    if (channel < 0 || channel >= GetChannelCount())
        return;
    const bool input = channel < GetInputCount();
    switch (command) {
    case ChannelMenu::kLoadOutput:
        if (!input)
            LoadOutputChannelCommand(channel);
        break;
    case ChannelMenu::kSaveOutput:
        if (!input)
            SaveOutputChannelCommand(channel);
        break;
    case ChannelMenu::kCopyInput:
        if (input)
            CopyToClipboard(CFamilyClipboard::kInputChannel, channel);
        break;
    case ChannelMenu::kCopyOutput:
        if (!input)
            CopyToClipboard(CFamilyClipboard::kOutputChannel, channel);
        break;
    case ChannelMenu::kCopyDevice:
        CopyToClipboard(CFamilyClipboard::kDevice, channel);
        break;
    case ChannelMenu::kPasteInput:
    case ChannelMenu::kPasteInputEQ:
        if (input)
            PasteInputFromClipboard(channel, command == ChannelMenu::kPasteInputEQ);
        break;
    case ChannelMenu::kPasteOutput:
    case kPasteOutputEqXover:
        if (!input)
            PasteOutputFromClipboard(channel, command == kPasteOutputEqXover);
        break;
    case ChannelMenu::kPasteDevice:
        PasteDeviceFromClipboard();
        break;
    default:
        break;
    }
}

void CX9Device::LoadOutputChannelCommand(int channel)
{
    // The family's own reader whatever the extension: it checks the file itself.
    if (const std::optional<std::string> path =
            CModalService::Get().GetOpenFileName(OutputChannelFileOptions("Load G6N Output Channel Settings")))
        LoadOutputChannelFile(channel, *path);
}

void CX9Device::SaveOutputChannelCommand(int channel)
{
    // A cancelled dialog gives no path, and nothing is written.
    if (const std::optional<std::string> path =
            CModalService::Get().GetSaveFileName(OutputChannelFileOptions("Save G6N Output Channel Settings")))
        WriteOutputChannelFile(channel, *path);
}

void CX9Device::CopyToClipboard(int kind, int channel)
{
    // The clipboard takes the current settings and header together with the device type and the
    // channel copied from.
    FillFamilyClipboard<CX9ClipboardContent>(m_core, kind, GetType(), channel, m_currentSettings, m_currentHeader);
}

namespace {

const CX9ClipboardContent* Holding(IFamilyHost* core, int kind, int& channel)
{
    // With no host, nothing is held.
    if (core == nullptr)
        return nullptr;
    const CFamilyClipboard& clipboard = core->GetClipboard(CX9ClipboardContent::kFamilyId);
    if (clipboard.kind != kind)
        return nullptr;
    // An output copy reads its channel from secondChannel, the other kinds from channel. The
    // channel goes out through the reference even when the cast below fails.
    channel = kind == CFamilyClipboard::kOutputChannel ? clipboard.secondChannel : clipboard.channel;
    return dynamic_cast<const CX9ClipboardContent*>(clipboard.content.get());
}

} // namespace

void CX9Device::PasteInputFromClipboard(int channel, bool eqOnly)
{
    int f = 0;
    const CX9ClipboardContent* clipboard = Holding(m_core, CFamilyClipboard::kInputChannel, f);
    // The source slot must lie within the input slots before it indexes the clipboard's arrays.
    if (clipboard == nullptr || f < 0 || f >= CX9Settings::kInputSlots)
        return;
    // The input's link mask names the slots the paste reaches together, this input's own slot
    // always among them.
    const unsigned slots = LinkedSlots(m_currentHeader.linkMasks[std::size_t(channel)], channel);
    // The watcher is taken before the first edit and used to queue the changes after the last one.
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int i = 0; i < CX9Settings::kInputSlots; ++i) {
        if (((slots >> i) & 1u) == 0)
            continue;
        // EQ is copied on every paste; the EQ-only paste stops here for each slot.
        CopyInputEq(m_currentSettings, clipboard->settings, i, f);
        if (eqOnly)
            continue;
        m_currentSettings.gains[std::size_t(i)] = clipboard->settings.gains[std::size_t(f)];
        m_currentSettings.delays[std::size_t(i)] = clipboard->settings.delays[std::size_t(f)];
        TakeDynamics(m_currentSettings.compressors[std::size_t(i)], clipboard->settings.compressors[std::size_t(f)]);
        // A full paste also takes the source channel's name.
        m_currentHeader.channelNames[std::size_t(i)] = clipboard->header.channelNames[std::size_t(f)];
    }
    sent.QueueChanged(*this);
    // The compressor graphs are redrawn only after a full paste, since the EQ-only paste leaves
    // the compressors as they were.
    RefreshAfterPaste(!eqOnly);
}

void CX9Device::PasteOutputFromClipboard(int channel, bool eqOnly)
{
    int v = 0;
    const CX9ClipboardContent* clipboard = Holding(m_core, CFamilyClipboard::kOutputChannel, v);
    const int inputs = GetInputCount();
    // v counts channels with the inputs first, so this device's input count is taken off to get
    // the output slot; with 4 inputs, v = 6 gives m = 2.
    const int m = v - inputs;
    if (clipboard == nullptr || m < 0 || m >= CX9Settings::kOutputSlots)
        return;
    const int own = channel - inputs;
    // The output link masks follow the first four entries, so output 1 reads linkMasks[5].
    const unsigned slots = LinkedSlots(m_currentHeader.linkMasks[std::size_t(4 + own)], own);
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    for (int k = 0; k < CX9Settings::kOutputSlots; ++k) {
        if (((slots >> k) & 1u) == 0)
            continue;
        CopyOutputEq(m_currentSettings, clipboard->settings, k, m);
        if (eqOnly)
            continue;
        // Gains and delays are indexed by channel (inputs + k), limiters by output slot, and names
        // by 4 + slot.
        m_currentSettings.gains[std::size_t(inputs + k)] = clipboard->settings.gains[std::size_t(v)];
        m_currentSettings.delays[std::size_t(inputs + k)] = clipboard->settings.delays[std::size_t(v)];
        TakeDynamics(m_currentSettings.limiters[std::size_t(k)], clipboard->settings.limiters[std::size_t(m)]);
        m_currentHeader.channelNames[std::size_t(4 + k)] = clipboard->header.channelNames[std::size_t(4 + m)];
    }
    sent.QueueChanged(*this);
    // An output paste has no compressor graphs to refresh.
    RefreshAfterPaste(false);
}

void CX9Device::PasteDeviceFromClipboard()
{
    int unused = 0;
    const CX9ClipboardContent* clipboard = Holding(m_core, CFamilyClipboard::kDevice, unused);
    if (clipboard == nullptr)
        return;
    {
        // The whole settings swap happens under the device's mutex.
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        // The previous settings are kept only to give back each compressor's and limiter's
        // maxLevel.
        const auto before = std::make_unique<CX9Settings>(m_currentSettings);
        m_currentSettings = clipboard->settings;
        // The copy may come from another model: the ranges stay this model's.
        for (std::size_t i = 0; i < before->compressors.size(); ++i)
            m_currentSettings.compressors[i].maxLevel = before->compressors[i].maxLevel;
        for (std::size_t k = 0; k < before->limiters.size(); ++k)
            m_currentSettings.limiters[k].maxLevel = before->limiters[k].maxLevel;
        m_currentHeader.TakeForPaste(clipboard->header);
        sent.QueueChanged(*this);
    }
    // After the lock is released, the device marks no preset as current; the panel, when there is
    // one, then redraws its curves and shows its page again.
    SetCurrentPresetByte(kNoPreset);
    if (m_panel) {
        InvalidatePanelCurves();
        m_panel->ShowPage(m_panel->GetCurrentPage());
    }
    RefreshPanelWindow();
}

void CX9Device::RefreshAfterPaste(bool compressors)
{
    if (m_panel) {
        m_panel->InvalidateEQCurves();
        if (compressors)
            m_panel->RefreshCompressorGraphs();
    }
    RefreshPanelWindow();
}

void CX9Device::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CX9Device*>(source);
    // A source of another family, or this device itself, is ignored.
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        const int inputs = GetInputCount();
        const int fromInputs = from->GetInputCount();
        // Inputs are matched by index up to this device's own input count. Outputs are matched by
        // slot, with each side's channel taken from its own input count: with 4 inputs here and 2
        // on the source, slot 0 is channel 4 here and channel 2 there.
        for (int i = 0; i < inputs; ++i)
            CopyInputClasses(m_currentSettings, from->m_currentSettings, i, i, classMask);
        for (int k = 0; k < CX9Settings::kOutputSlots; ++k)
            CopyOutputClasses(m_currentSettings, from->m_currentSettings, inputs + k, k, fromInputs + k, k, classMask,
                              true);
        m_currentHeader.TakeForPaste(from->m_currentHeader);
        sent.QueueChanged(*this);
    }
    SetCurrentPresetByte(kNoPreset);
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

void CX9Device::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CX9Device*>(source);
    if (from == nullptr)
        return;
    const int inputs = GetInputCount();
    const int fromInputs = from->GetInputCount();
    // Each side is judged by its own device's input and channel counts.
    const bool fromInput = sourceChannel >= 0 && sourceChannel < fromInputs;
    const bool fromOutput = sourceChannel >= fromInputs && sourceChannel < from->GetChannelCount();
    const bool toInput = targetChannel >= 0 && targetChannel < inputs;
    const bool toOutput = targetChannel >= inputs && targetChannel < GetChannelCount();
    // Only a channel of the same side takes the paste: an input's blocks have no place on an output.
    if (!(fromInput && toInput) && !(fromOutput && toOutput))
        return;
    {
        std::lock_guard guard(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        // After the side test, a source input always means a target input.
        if (fromInput)
            CopyInputClasses(m_currentSettings, from->m_currentSettings, targetChannel, sourceChannel, classMask);
        else
            CopyOutputClasses(m_currentSettings, from->m_currentSettings, targetChannel, targetChannel - inputs,
                              sourceChannel, sourceChannel - fromInputs, classMask, false);
        sent.QueueChanged(*this);
    }
    // Unlike a whole-device paste, this leaves the current-preset mark as it is.
    InvalidatePanelCurves();
    RefreshPanelWindow();
}
