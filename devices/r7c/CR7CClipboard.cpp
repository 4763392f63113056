// Copies of the R7C device and its channels into the system's clipboard, and pastes from it or from a copy taken on
// the four-input sibling family. A paste changes the current settings, sends what it changed and refreshes every
// view of them; it never pastes onto a channel or device in a link, never takes a source's FIR data and never
// changes which lock records a block is bound to. UI thread only.

#include "devices/r7c/CR7CDevice.h"

#include "core/CLink.h"
#include "core/IFamilyHost.h"
#include "devices/r7c/R7CQ5MForms.h"
#include "devices/shared/CFamilyClipboards.h"
#include "devices/shared/ChannelMenu.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

using R7CPasteMenu = ChannelMenu::Command;

constexpr const char* kR7CLinkedWarning = "This paste operation will not paste to channels and devices in link objects";
constexpr const char* kR7CFirNotCopied = "FIR coefficients not copied from source channel";

// What a paste takes: the R7C copy when it holds the kind, else the Q5M copy; `channel` the copied channel in its
// family's numbering.
struct R7CPasteSource {
    const CR7CClipboardContent* r7c = nullptr;
    const CQ5MClipboardContent* q5m = nullptr;
    int channel = 0;

    bool Found() const { return r7c != nullptr || q5m != nullptr; }
};

template <class Content>
const Content* R7CPasteContent(IFamilyHost& core, int kind, int inputs, int channels, int& channel)
{
    const CFamilyClipboard& clipboard = core.GetClipboard(Content::kFamilyId);
    const auto* content = dynamic_cast<const Content*>(clipboard.content.get());
    if (clipboard.kind != kind || content == nullptr)
        return nullptr;
    channel = kind == CFamilyClipboard::kInputChannel ? clipboard.channel : clipboard.secondChannel;
    if (kind == CFamilyClipboard::kInputChannel && (channel < 0 || channel >= inputs))
        return nullptr;
    if (kind == CFamilyClipboard::kOutputChannel && (channel < inputs || channel >= channels))
        return nullptr;
    return content;
}

R7CPasteSource R7CFindPasteSource(IFamilyHost* core, int kind)
{
    R7CPasteSource source;
    if (core == nullptr)
        return source;
    source.r7c =
        R7CPasteContent<CR7CClipboardContent>(*core, kind, CR7CDevice::kInputs, CR7CDevice::kChannels, source.channel);
    if (source.r7c == nullptr)
        source.q5m = R7CPasteContent<CQ5MClipboardContent>(*core, kind, CQ5MSettings::kInputs, CQ5MSettings::kChannels,
                                                           source.channel);
    return source;
}

// A dynamic-EQ band or compressor at the family's preset defaults: thresholds count from the device's maximum level.
template <class Dynamics>
void R7CDynamicsDefaults(Dynamics& block)
{
    block.SetDefaults();
    block.threshold += CR7CSettings::kMaxLevel;
    block.maxLevel = CR7CSettings::kMaxLevel;
}

bool R7CHasFirTaps(const CR7COutputChannel& out)
{
    return std::any_of(out.firCoefficients.begin(), out.firCoefficients.end(),
                       [](std::int32_t tap) { return tap != 0; });
}

// Q5M input q's blocks over an R7C input: the parts of `what` (EQ and high-pass, dynamic EQ, the rest).
enum R7CInputParts : unsigned { kR7CInputEQ = 0x1, kR7CInputDEQ = 0x2, kR7CInputRest = 0x4, kR7CInputAll = 0x7 };

void R7CInputFromQ5M(CR7CInputChannel& to, const CQ5MSettings& q5m, int q, unsigned what)
{
    const auto i = std::size_t(q);
    if ((what & kR7CInputEQ) != 0) {
        for (CFilterDynObj& band : to.bands)
            band.SetDefaults();
        to.highPass = q5m.inputHighPass[i];
    }
    if ((what & kR7CInputDEQ) != 0) {
        to.dynamicBands[0] = q5m.InputDynamicBand(q, 0);
        to.dynamicBands[1] = q5m.InputDynamicBand(q, 1);
        R7CDynamicsDefaults(to.dynamicBands[2]);
    }
    if ((what & kR7CInputRest) != 0) {
        const std::int32_t level = to.compressor.maxLevel;
        to.compressor = q5m.compressors[i];
        to.compressor.maxLevel = level;
        R7CTakeGainValues(to.gain, q5m.gains[i]);
        R7CTakeDelayValues(to.delay, q5m.delays[i]);
    }
}

void R7CInputFromR7C(CR7CInputChannel& to, const CR7CInputChannel& from, unsigned what)
{
    if ((what & kR7CInputEQ) != 0) {
        to.bands = from.bands;
        to.highPass = from.highPass;
    }
    if ((what & kR7CInputDEQ) != 0)
        to.dynamicBands = from.dynamicBands;
    if ((what & kR7CInputRest) != 0) {
        to.gain = from.gain;
        to.delay = from.delay;
        to.compressor = from.compressor;
        to.sourceGains = from.sourceGains;
        to.sourceSelects = from.sourceSelects;
    }
}

// Q5M output channel c (4-11) over an R7C output: crossovers and, unless only the EQ is pasted, gain and delay; the
// R7C bands go to their defaults, since the Q5M bands have no band numbers or slots.
void R7COutputFromQ5M(CR7COutputChannel& to, const CQ5MSettings& q5m, int c, bool eqOnly)
{
    const int o = c - CQ5MSettings::kInputs;
    for (CFilterDynObj& band : to.bands)
        band.SetDefaults();
    to.highPass = q5m.outputHighPass[std::size_t(o)];
    to.lowPass = q5m.outputLowPass[std::size_t(o)];
    if (!eqOnly) {
        R7CTakeGainValues(to.gain, q5m.gains[std::size_t(c)]);
        R7CTakeDelayValues(to.delay, q5m.delays[std::size_t(c)]);
    }
    to.BindLocks(to.GetBoundLocks());
}

void R7COutputFromR7C(CR7COutputChannel& to, const CR7COutputChannel& from, bool eqOnly)
{
    to.bands = from.bands;
    to.highPass = from.highPass;
    to.lowPass = from.lowPass;
    if (!eqOnly) {
        to.gain = from.gain;
        to.delay = from.delay;
        to.limiter = from.limiter;
        to.sourceGains = from.sourceGains;
        to.sourceSelects = from.sourceSelects;
    }
    // The FIR taps and name stay the target's own; the copied blocks are bound to its lock records again.
    to.BindLocks(to.GetBoundLocks());
}

} // namespace

void CR7CDevice::CopyToClipboard(int command, int channel)
{
    if (m_core == nullptr)
        return;
    const std::int32_t kind = command == R7CPasteMenu::kCopyInput    ? CFamilyClipboard::kInputChannel
                              : command == R7CPasteMenu::kCopyOutput ? CFamilyClipboard::kOutputChannel
                                                                     : CFamilyClipboard::kDevice;
    FillFamilyClipboard<CR7CClipboardContent>(m_core, kind, GetType(), channel, *m_settings, m_header);
    // The copy outlives this device: it points at no lock record of it.
    static_cast<CR7CClipboardContent&>(*m_core->GetClipboard(FAMILY_ID).content).settings.BindLocks(nullptr);
}

void CR7CDevice::PasteFromClipboard(int command, int channel)
{
    const bool device = command == R7CPasteMenu::kPasteDevice;
    const bool input = command == R7CPasteMenu::kPasteInput || command == R7CPasteMenu::kPasteInputEQ ||
                       command == R7CPasteMenu::kPasteInputDEQ;
    if (!device && input != (channel < kInputs))
        return;
    const int kind = device  ? CFamilyClipboard::kDevice
                     : input ? CFamilyClipboard::kInputChannel
                             : CFamilyClipboard::kOutputChannel;
    const R7CPasteSource source = R7CFindPasteSource(m_core, kind);
    if (!source.Found())
        return;
    if (device ? IsDeviceInAnyLink(this) : IsChannelInAnyLink(this, channel)) {
        ShowWarning(0, kR7CLinkedWarning);
        return;
    }
    const CChangedSettingsMessages sent = WatchCurrentSettings();
    if (device) {
        {
            std::lock_guard lock(GetMutex());
            // The bands "bypass all" remembered belong to the settings being replaced.
            m_channelFlags.fill(0);
            m_channelWords.fill(0);
            if (source.r7c != nullptr) {
                // Assignment keeps this device's lock records bound to its outputs.
                *m_settings = source.r7c->settings;
                m_header = source.r7c->header;
                sent.QueueChanged(*this);
                QueueFirOf(0);
            } else {
                const CQ5MSettings& q5m = source.q5m->settings;
                // Only the inputs the sibling has take its blocks; the others stay as they are.
                for (int i = 0; i < CQ5MSettings::kInputs; ++i)
                    R7CInputFromQ5M(m_settings->inputs[std::size_t(i)], q5m, i, kR7CInputAll);
                for (int k = 0; k < kOutputs; ++k)
                    R7COutputFromQ5M(m_settings->outputs[std::size_t(k)], q5m, CQ5MSettings::kInputs + k, false);
                for (int k = 0; k < kOutputs; ++k)
                    for (int j = 0; j < CQ5MSettings::kInputs; ++j)
                        R7CTakeGainValues(m_settings->outputs[std::size_t(k)].sourceGains[std::size_t(j)],
                                          q5m.matrixGains[std::size_t(j * CQ5MSettings::kOutputs + k)]);
                R7CMapQ5MHeader(source.q5m->header, m_header);
                sent.QueueChanged(*this);
                SendFIROff(0);
            }
        }
        m_info.currentPreset = 0;
        RefreshAfterBulkChange(true);
        return;
    }
    bool firWarning = false;
    if (input) {
        CR7CInputChannel& to = m_settings->inputs[std::size_t(channel)];
        const unsigned what = command == R7CPasteMenu::kPasteInput     ? kR7CInputAll
                              : command == R7CPasteMenu::kPasteInputEQ ? kR7CInputEQ
                                                                       : kR7CInputDEQ;
        if (source.r7c != nullptr)
            R7CInputFromR7C(to, source.r7c->settings.inputs[std::size_t(source.channel)], what);
        else
            R7CInputFromQ5M(to, source.q5m->settings, source.channel, what);
    } else {
        CR7COutputChannel& to = m_settings->outputs[std::size_t(channel - kInputs)];
        const bool eqOnly = command == R7CPasteMenu::kPasteOutputEQ;
        if (source.r7c != nullptr) {
            const CR7COutputChannel& from = source.r7c->settings.outputs[std::size_t(source.channel - kInputs)];
            R7COutputFromR7C(to, from, eqOnly);
            firWarning = R7CHasFirTaps(from);
        } else {
            R7COutputFromQ5M(to, source.q5m->settings, source.channel, eqOnly);
        }
    }
    sent.QueueChanged(*this);
    RefreshAfterBulkChange(false);
    if (firWarning)
        ShowWarning(0, kR7CFirNotCopied);
}
