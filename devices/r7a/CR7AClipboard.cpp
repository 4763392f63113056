/*
 * Implements R7A copy and paste in two routes. The first pastes from another R7A device, whole or
 * one channel at a time, filtered by a link class mask. The second goes through the shared family
 * clipboards, whose content may come from an R7A, Q5M or R7B. Each route turns the source into a
 * CR7AChannelSource for each channel and calls ApplyTo with a part mask, taken from
 * PartsOfClassMask for link pastes and from PartsOf for menu commands. Writes sit between
 * WatchCurrentSettings and QueueChanged on a CChangedSettingsMessages, and RefreshPanelAfterPaste
 * runs last, outside any lock.
 */
#include "devices/r7a/CR7ADevice.h"

#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "core/IFamilyHost.h"
#include "devices/shared/CFamilyClipboards.h"
#include "core/CLink.h"
#include "devices/r7a/CR7AChannelSource.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"

#include <algorithm>
#include <mutex>
#include <optional>

// Copy and paste between channels and devices of the family: through the system model's clipboard (the channel
// menu's commands) and straight from another device (the linking panel, filtered by the link's class mask).

namespace {

// HeldR7A reads the clipboard of CR7ADevice::FAMILY_ID but casts it to CR7AClipboardContent, so
// the two ids must match.
static_assert(CR7AClipboardContent::kFamilyId == CR7ADevice::FAMILY_ID);

constexpr const char* kLinkedWarning = "This paste operation will not paste to channels and devices in link objects";

// The parts of a channel the link class mask lets a device or channel paste copy.
unsigned PartsOfClassMask(int mask, bool input)
{
    using S = CR7AChannelSource;
    using D = CR7ADevice;
    unsigned parts = 0;
    // Each class bit that CLink::CopiesClass accepts adds its part. Bits the mask does not copy
    // add nothing, so a mask of no classes gives parts 0.
    const auto take = [&](int classBit, unsigned part) {
        if (CLink::CopiesClass(mask, classBit))
            parts |= part;
    };
    if (input) {
        take(D::kClassInputGains, S::kGain);
        take(D::kClassInputCompressors, S::kDynamics);
        take(D::kClassInputEQ, S::kEQ);
        take(D::kClassInputDelays, S::kDelay);
        take(D::kClassInputDEQ, S::kDEQ);
        take(D::kClassInputGEQ, S::kGEQ);
    } else {
        take(D::kClassOutputGains, S::kGain);
        take(D::kClassOutputLimiters, S::kDynamics);
        take(D::kClassOutputEQ, S::kEQ);
        take(D::kClassOutputDelays, S::kDelay);
    }
    return parts;
}

// The current header takes everything of `from` but the sample rate and the routing mode.
void TakeHeaderButRateAndRouting(CR7APresetHeader& to, const CR7APresetHeader& from)
{
    to.TakeForPaste(from);
    // firValues is assigned after TakeForPaste, so the source's values are in the target whatever
    // TakeForPaste did with that field.
    to.firValues = from.firValues;
}

} // namespace

void CR7ADevice::PasteDevice(const CDevice* source, int classMask)
{
    const auto* from = dynamic_cast<const CR7ADevice*>(source);
    // Pasting from another family, from null or onto itself does nothing.
    if (from == nullptr || from == this)
        return;
    {
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        // Each channel gets the parts of its own side, so one mask can copy input gains while
        // skipping output gains.
        for (int channel = 0; channel < kChannels; ++channel)
            CR7AChannelSource::FromR7A(from->m_settings, from->m_header, channel)
                .ApplyTo(m_settings, m_header, channel, PartsOfClassMask(classMask, channel < kInputs));
        // A device paste also takes the outputs' FIR filters with their EQ, and the matrix.
        for (int output = 0; output < kOutputs; ++output) {
            const auto o = std::size_t(output);
            if (CLink::CopiesClass(classMask, kClassOutputEQ)) {
                // Coefficients are stored flat with kFirTaps per output, so output o's taps start
                // at o * kFirTaps.
                std::copy_n(from->m_settings.firCoefficients.begin() + output * CR7ASettings::kFirTaps,
                            CR7ASettings::kFirTaps,
                            m_settings.firCoefficients.begin() + output * CR7ASettings::kFirTaps);
                m_settings.firNames[o] = from->m_settings.firNames[o];
            }
            if (CLink::CopiesClass(classMask, kClassMatrix))
                for (int input = 0; input < kInputs; ++input)
                    m_settings.Matrix(input, output) = from->m_settings.Matrix(input, output);
        }
        // The EQ bypass arrays are copied whole, whatever the class mask says.
        m_eqBypassAll = from->m_eqBypassAll;
        m_eqBypassRestore = from->m_eqBypassRestore;
        TakeHeaderButRateAndRouting(m_header, from->m_header);
        sent.QueueChanged(*this);
        // The FIR configuration of preset 0, the current settings, is queued after the changed
        // blocks.
        QueueFirConfigOf(0);
    }
    // After a device paste the current settings no longer come from a stored preset, so the
    // current preset is set to 0.
    m_info.currentPreset = 0;
    RefreshPanelAfterPaste(kGraphEQ | kGraphDEQ | kGraphGEQ | kGraphCompressor, false);
}

void CR7ADevice::PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int classMask)
{
    const auto* from = dynamic_cast<const CR7ADevice*>(source);
    // Both channels must be in range and on the same side, because ApplyTo rebases the target by
    // the source's side.
    if (from == nullptr || sourceChannel < 0 || sourceChannel >= kChannels || targetChannel < 0 ||
        targetChannel >= kChannels || (sourceChannel < kInputs) != (targetChannel < kInputs))
        return;
    {
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        const bool input = sourceChannel < kInputs;
        CR7AChannelSource::FromR7A(from->m_settings, from->m_header, sourceChannel)
            .ApplyTo(m_settings, m_header, targetChannel, PartsOfClassMask(classMask, input));
        // The bypass flags follow the channel even when the mask does not copy EQ.
        m_eqBypassAll[std::size_t(targetChannel)] = from->m_eqBypassAll[std::size_t(sourceChannel)];
        m_eqBypassRestore[std::size_t(targetChannel)] = from->m_eqBypassRestore[std::size_t(sourceChannel)];
        sent.QueueChanged(*this);
    }
    // Unlike a device paste, this keeps the current preset number and does not re-show the page.
    RefreshPanelAfterPaste(kGraphEQ | kGraphDEQ | kGraphGEQ | kGraphCompressor, false);
}

// ---- the clipboard ----

namespace {

// The parts of a channel each paste command writes.
unsigned PartsOf(int command)
{
    using S = CR7AChannelSource;
    switch (command) {
    case CR7ADevice::kCmdPasteInput:
        // An input paste takes every part, including the name. An output paste has no DEQ or GEQ
        // to take.
        return S::kGain | S::kDelay | S::kDynamics | S::kEQ | S::kDEQ | S::kGEQ | S::kName;
    case CR7ADevice::kCmdPasteOutput:
        return S::kGain | S::kDelay | S::kDynamics | S::kEQ | S::kName;
    case CR7ADevice::kCmdPasteInputEQ:
    case CR7ADevice::kCmdPasteOutputEQ:
        return S::kEQ;
    case CR7ADevice::kCmdPasteInputDEQ:
        return S::kDEQ;
    case CR7ADevice::kCmdPasteInputGEQ:
        return S::kGEQ;
    default:
        return 0;
    }
}

// The panel graphs each paste command changes.
unsigned GraphsOf(int command)
{
    switch (command) {
    case CR7ADevice::kCmdPasteInput:
        return CR7ADevice::kGraphEQ | CR7ADevice::kGraphDEQ | CR7ADevice::kGraphGEQ | CR7ADevice::kGraphCompressor;
    case CR7ADevice::kCmdPasteOutput:
        // The output paste refreshes the EQ and DEQ graphs but not the compressor graphs.
        return CR7ADevice::kGraphEQ | CR7ADevice::kGraphDEQ;
    case CR7ADevice::kCmdPasteInputEQ:
    case CR7ADevice::kCmdPasteOutputEQ:
        return CR7ADevice::kGraphEQ;
    case CR7ADevice::kCmdPasteInputDEQ:
        return CR7ADevice::kGraphDEQ;
    case CR7ADevice::kCmdPasteInputGEQ:
        return CR7ADevice::kGraphGEQ;
    default:
        return 0;
    }
}

bool IsChannelOfKind(int channel, int kind, int inputs, int channels)
{
    // Inputs are [0, inputs) and outputs are [inputs, channels). With 4 inputs and 12 channels,
    // channel 4 is an output and channel 12 is neither.
    return kind == CR7ADevice::kClipInput ? channel >= 0 && channel < inputs : channel >= inputs && channel < channels;
}

// What a family's clipboard holds of one kind, as the pastes read it; null records when it holds nothing of the
// kind or a channel outside the family's.
struct CR7AHeld {
    const CR7ASettings* settings = nullptr;
    const CR7APresetHeader* header = nullptr;
    int channel = 0;
};
struct CQ5MHeld {
    const CQ5MSettings* settings = nullptr;
    const CQ5MPresetHeader* header = nullptr;
    int channel = 0;
};
struct CR7BHeld {
    const CR7BSettings* settings = nullptr;
    const CR7BPresetHeader* header = nullptr;
    int channel = 0;
};

// What a family's clipboard holds of `kind`, when it is filled by that family's copy; in every family `channel`
// is the input and `secondChannel` the output copied.
template <class Content>
const Content* Holding(IFamilyHost& core, FamilyId familyId, int kind, int& channel)
{
    const CFamilyClipboard& clipboard = core.GetClipboard(familyId);
    // An input clip reports `channel`; any other kind, including a device clip, reports
    // `secondChannel`.
    channel = kind == CFamilyClipboard::kInputChannel ? clipboard.channel : clipboard.secondChannel;
    // Content is returned only when the stored kind matches and the content is of the expected
    // family's type; otherwise the result is null.
    return clipboard.kind == kind ? dynamic_cast<const Content*>(clipboard.content.get()) : nullptr;
}

CR7AHeld HeldR7A(IFamilyHost& core, int kind)
{
    int channel = 0;
    const auto* content = Holding<CR7AClipboardContent>(core, CR7ADevice::FAMILY_ID, kind, channel);
    // A device clip skips the channel check. A channel clip must name a channel on the right side
    // by the source family's own counts.
    if (content == nullptr || (kind != CR7ADevice::kClipDevice &&
                               !IsChannelOfKind(channel, kind, CR7ASettings::kInputs, CR7ASettings::kChannels)))
        return {};
    return {&content->settings, &content->header, channel};
}

CQ5MHeld HeldQ5M(IFamilyHost& core, int kind)
{
    int channel = 0;
    const auto* content = Holding<CQ5MClipboardContent>(core, CQ5MClipboardContent::kFamilyId, kind, channel);
    if (content == nullptr || (kind != CR7ADevice::kClipDevice &&
                               !IsChannelOfKind(channel, kind, CQ5MSettings::kInputs, CQ5MSettings::kChannels)))
        return {};
    return {&content->settings, &content->header, channel};
}

// Only its outputs are ever pasted here.
CR7BHeld HeldR7B(IFamilyHost& core, int kind)
{
    int channel = 0;
    const auto* content = Holding<CR7BClipboardContent>(core, CR7BClipboardContent::kFamilyId, kind, channel);
    // R7B content counts only for output clips, whatever else the clipboard holds.
    if (content == nullptr || kind != CR7ADevice::kClipOutput ||
        !IsChannelOfKind(channel, kind, CR7BSettings::kInputs, CR7BSettings::kChannels))
        return {};
    return {&content->settings, &content->header, channel};
}

} // namespace

void CR7ADevice::RefreshPanelAfterPaste(unsigned graphs, bool showPage)
{
    if (m_panel) {
        if ((graphs & kGraphEQ) != 0)
            m_panel->InvalidateEQCurves();
        if ((graphs & kGraphDEQ) != 0)
            m_panel->InvalidateDEQCurves();
        if ((graphs & kGraphGEQ) != 0)
            m_panel->InvalidateGEQCurves();
        if ((graphs & kGraphCompressor) != 0)
            m_panel->RefreshCompressorGraphs();
        if (showPage)
            m_panel->ShowPage(m_panel->GetCurrentPage());
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

unsigned CR7ADevice::HeldClipboards(int kind, std::int32_t& modelCode)
{
    if (m_core == nullptr)
        return 0;
    modelCode = m_core->GetClipboard(FAMILY_ID).modelCode;
    // Bit 1 means an R7A clip, 2 a Q5M clip and 4 an R7B clip. modelCode always comes from this
    // family's clipboard, even when only a sibling holds content.
    return (HeldR7A(*m_core, kind).settings != nullptr ? 1u : 0u) |
           (HeldQ5M(*m_core, kind).settings != nullptr ? 2u : 0u) |
           (HeldR7B(*m_core, kind).settings != nullptr ? 4u : 0u);
}

void CR7ADevice::CopyToClipboard(int command, int channel)
{
    // Any command other than the two channel copies copies the whole device.
    const int32_t kind = command == kCmdCopyInput ? kClipInput : command == kCmdCopyOutput ? kClipOutput : kClipDevice;
    FillFamilyClipboard<CR7AClipboardContent>(m_core, kind, GetType(), channel, m_settings, m_header);
}

void CR7ADevice::PasteDeviceFromClipboard()
{
    if (m_core == nullptr)
        return;
    const CR7AHeld r7a = HeldR7A(*m_core, kClipDevice);
    // The Q5M clipboard is looked at only when the R7A clipboard holds no device.
    const CQ5MHeld q5m = r7a.settings == nullptr ? HeldQ5M(*m_core, kClipDevice) : CQ5MHeld{};
    if (r7a.settings != nullptr || q5m.settings != nullptr) {
        // A device paste would leave the other members of a device link behind: refused.
        if (IsDeviceInAnyLink(this)) {
            ShowWarning(0, kLinkedWarning);
            return;
        }
        std::lock_guard lock(GetMutex());
        const CChangedSettingsMessages sent = WatchCurrentSettings();
        if (r7a.settings != nullptr) {
            // An R7A device clip replaces all settings, but the header keeps its sample rate and
            // routing mode.
            m_settings = *r7a.settings;
            TakeHeaderButRateAndRouting(m_header, *r7a.header);
        } else {
            using S = CR7AChannelSource;
            // A Q5M source has no GEQ and no name, so those parts are not asked for.
            for (int channel = 0; channel < kChannels; ++channel)
                S::FromQ5M(*q5m.settings, channel)
                    .ApplyTo(m_settings, m_header, channel, S::kGain | S::kDelay | S::kDynamics | S::kEQ | S::kDEQ);
            for (int input = 0; input < kInputs; ++input)
                for (int output = 0; output < kOutputs; ++output)
                    m_settings.Matrix(input, output) =
                        q5m.settings->matrixGains[std::size_t(input * CQ5MSettings::kOutputs + output)];
            // The sibling has no FIR: the FIR configuration goes off, its coefficients and delays stay.
            const CPresetHeaderHead& from = *q5m.header;
            m_header.name = from.name;
            m_header.channelNames = from.channelNames;
            m_header.reserved212 = from.reserved212;
            m_header.recallFlags = from.recallFlags;
            m_header.reserved224 = from.reserved224;
            m_header.linkMasks = from.linkMasks;
            m_header.firParameter = 0;
            m_header.firMode = 0;
            m_header.firChannelMask = 0;
        }
        sent.QueueChanged(*this);
        QueueFirConfigOf(0);
    }
    m_info.currentPreset = 0;
    RefreshPanelAfterPaste(kGraphEQ | kGraphDEQ | kGraphGEQ | kGraphCompressor, true);
}

void CR7ADevice::PasteChannelFromClipboard(int command, int channel)
{
    if (m_core == nullptr)
        return;
    // The command decides the side, and a channel on the other side makes the paste do nothing.
    const bool toInput = command == kCmdPasteInput || command == kCmdPasteInputEQ || command == kCmdPasteInputDEQ ||
                         command == kCmdPasteInputGEQ;
    if (toInput != (channel < kInputs))
        return;
    const int kind = toInput ? kClipInput : kClipOutput;

    // This family's clipboard first, then the sibling's, then (outputs only) the eight-channel family's. The GEQ
    // exists in this family only.
    std::optional<CR7AChannelSource> source;
    const CR7ASettings* firSource = nullptr;
    int firOutput = 0;
    if (const CR7AHeld r7a = HeldR7A(*m_core, kind); r7a.settings != nullptr) {
        source = CR7AChannelSource::FromR7A(*r7a.settings, *r7a.header, r7a.channel);
        firSource = r7a.settings;
        // firOutput is used only for output pastes, where r7a.channel is at least kInputs.
        firOutput = r7a.channel - kInputs;
    } else if (command != kCmdPasteInputGEQ) {
        if (const CQ5MHeld q5m = HeldQ5M(*m_core, kind); q5m.settings != nullptr)
            source = CR7AChannelSource::FromQ5M(*q5m.settings, q5m.channel);
        else if (const CR7BHeld r7b = HeldR7B(*m_core, kind); !toInput && r7b.settings != nullptr)
            source = CR7AChannelSource::FromR7B(*r7b.settings, *r7b.header, r7b.channel);
    }

    // The link group of the channel; a paste reaches this device only, so channels in links are warned about.
    const unsigned mask = m_header.linkMasks[std::size_t(channel)];
    // The paste is applied to every channel of the header's link group, not only to `channel`.
    const std::vector<int> targets = m_header.LinkGroup(channel);
    for (int bit = 0; bit < 8; ++bit) {
        const int member = toInput ? bit : kInputs + bit;
        if (((mask >> bit) & 1u) && member < kChannels && IsChannelInAnyLink(this, member)) {
            ShowWarning(0, kLinkedWarning);
            break;
        }
    }

    const CChangedSettingsMessages sent = WatchCurrentSettings();
    // Without a source nothing is applied, but QueueChanged and the panel refresh still run.
    if (source)
        for (int target : targets)
            source->ApplyTo(m_settings, m_header, target, PartsOf(command));
    // Output pastes never take FIR coefficients; the user is told when the source had some.
    bool firLeftBehind = false;
    // The scan stops at the first nonzero tap of the source output, since one is enough to warn.
    if (firSource != nullptr && !toInput)
        for (int tap = 0; tap < CR7ASettings::kFirTaps && !firLeftBehind; ++tap)
            firLeftBehind = firSource->firCoefficients[std::size_t(firOutput * CR7ASettings::kFirTaps + tap)] != 0;
    sent.QueueChanged(*this);
    if (firLeftBehind)
        ShowWarning(0, "FIR coefficients not copied from source channel");
    RefreshPanelAfterPaste(GraphsOf(command), false);
}
