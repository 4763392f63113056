/*
 * Answers the panel's questions about one parameter address of this device: its value, and whether
 * it may be edited, is hidden or locked. Each query first splits on the channel word. Device-level
 * addresses go to GetDeviceValue or IsDeviceValueEditable, and the module space goes to the
 * library-module slots. Channel addresses are mapped by BlockOf onto a processing block of an
 * input or output, which then answers for itself. Around that, restriction bits of the permission
 * word withdraw editing, offline meters report fixed readings, and lock kinds read the edited lock
 * records of the output the view has selected. SetPresetRecallFlag writes the recall-flag encoding
 * that GetDeviceValue reads back.
 */
#include "devices/r7c/CR7CDevice.h"

#include "core/IDevicePanel.h"
#include "devices/shared/R7CLockRecords.h"

#include <string>

// Parameter access: what an address of this device names, and whether it may be edited, is hidden or locked.

namespace {

// Object-type word of a channel address; 100 to 104 form one contiguous range that GetValue tests
// as a whole, and -1 addresses per-channel state held by the device in m_channelFlags rather than
// in a block.
enum Kind : std::int32_t {
    kGain = 0,
    kSourceGain = 1,
    kDelay = 2,
    kEQ = 3,
    kCompressor = 5,
    kDynamicEQ = 6,
    kLevelMeter = 7,
    kLimiterMeter = 8,
    kDynamicMeter = 9,
    kCompressorMeter = 10,
    kLimiter = 16,
    kSourceSelect = 17,
    kGainLock = 100,
    kDelayLock = 101,
    kBandLock = 102,
    kLimiterLock = 103,
    kCrossoverLock = 104,
    kChannelState = -1,
};

// Restricted-access bits of the permission word.
enum Restriction : std::uint32_t {
    // A set bit withdraws editing of that group in IsParamEditable; input and output sides have
    // separate bits, so one side can be restricted while the other stays editable.
    kInputGains = 0x1,
    kInputEQ = 0x4,
    kInputDynamicEQ = 0x10,
    kInputDelay = 0x40,
    kInputCompressor = 0x100,
    kSourceGains = 0x400,
    kOutputGains = 0x1000,
    kOutputEQ = 0x4000,
    kOutputDelay = 0x40000,
    kOutputLimiters = 0x100000,
    kInputPolarity = 0x400000,
    kOutputPolarity = 0x800000,
    kOutputMutes = 0x1000000,
};

// Indexed by the header's routing mode; a mode past the last entry shows as an empty string in
// GetValue.
constexpr const char* kRoutingModeTexts[] = {
    "Routing Mode : Mix Matrix",    "Routing Mode : Free Routing",          "Routing Mode : 1x8 Crossover",
    "Routing Mode : 2x4 Crossover", "Routing Mode : 4x2 Crossover",         "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover", "Routing Mode : 2x2 Crossover + 2 Aux",
};

CParamValue Bool(const CParamAddress& a, bool on)
{
    return CParamValue(a, on ? 1 : 0, PVT_BOOL);
}

// A list or selection position; negative values pass through unchanged, as GetDeviceValue does
// when it reports -1.
CParamValue Index(const CParamAddress& a, std::int32_t value)
{
    return CParamValue(a, value, PVT_INDEX);
}

// The channels a source may name: the most any source kind carries (the network source's 16).
constexpr std::int32_t kSourceChannels = 16;

// A source select's source as the lists show it: the channel plus 1, empty for an unused entry. The source word is
// the device's and may hold anything; one that names no channel is shown as such.
CParamValue SourceText(const CParamAddress& a, const CSourceSelectObj& select)
{
    // An entry out of use shows blank whatever its source word holds.
    if (select.enable == 0)
        return CParamValue(a, std::string());
    if (select.source < 0 || select.source >= kSourceChannels)
        return CParamValue(a, std::string("Invalid Source"));
    // Channel 0 shows as "1" and channel 15 as "16".
    return CParamValue(a, std::to_string(select.source + 1));
}

} // namespace

// Callers treat a negative result as no output selected and then read or change nothing.
int CR7CDevice::SelectedLockOutput() const
{
    return m_view.SelectedOutput();
}

// The filter an EQ address names: the band carrying the shown number, the high-pass filter at the band count, an
// output's low-pass filter at count + 1; null otherwise.
CFilterObj* CR7CDevice::EQFilterOf(const CParamAddress& a)
{
    // The channel and sub-index are passed on without checks of their own; GetEQBandFilter decides
    // which values name a filter.
    return GetEQBandFilter(a.GetChannel(), a.GetSubIndex());
}

// Maps a channel address to the block holding its parameters, or null for a channel outside
// 0..kChannels-1, a kind that side lacks, or an index outside its array. Channels below kInputs
// are inputs; the rest index the outputs from 0, so channel kInputs is output 0. Source gains are
// picked by the extra word, while dynamic bands, dynamic meters and source selects are picked by
// the sub-index.
CProcObj* CR7CDevice::BlockOf(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    // Checked before either array is indexed, so every later index into inputs or outputs starts
    // from a channel in range.
    if (channel < 0 || channel >= kChannels)
        return nullptr;
    const int sub = a.GetSubIndex();
    const int extra = a.GetExtra();
    auto inRange = [](int i, int size) { return i >= 0 && i < size; };
    if (channel < kInputs) {
        CR7CInputChannel& in = m_settings->inputs[std::size_t(channel)];
        switch (a.GetObjectType()) {
        case kGain:
            return &in.gain;
        case kSourceGain:
            return inRange(extra, CR7CInputChannel::kSources) ? &in.sourceGains[std::size_t(extra)] : nullptr;
        case kDelay:
            return &in.delay;
        case kEQ:
            return EQFilterOf(a);
        case kCompressor:
            return &in.compressor;
        case kDynamicEQ:
            return inRange(sub, CR7CInputChannel::kDynamicBands) ? &in.dynamicBands[std::size_t(sub)] : nullptr;
        case kLevelMeter:
            return &in.levelMeter;
        case kDynamicMeter:
            return inRange(sub, CR7CInputChannel::kDynamicBands) ? &in.dynamicMeters[std::size_t(sub)] : nullptr;
        case kCompressorMeter:
            return &in.compressorMeter;
        case kSourceSelect:
            return inRange(sub, CR7CInputChannel::kSources) ? &in.sourceSelects[std::size_t(sub)] : nullptr;
        default:
            return nullptr;
        }
    }
    // Outputs have no compressor, compressor meter or dynamic EQ, so those kinds fall to the
    // default and give null here.
    CR7COutputChannel& out = m_settings->outputs[std::size_t(channel - kInputs)];
    switch (a.GetObjectType()) {
    case kGain:
        return &out.gain;
    case kSourceGain:
        return inRange(extra, CR7COutputChannel::kSources) ? &out.sourceGains[std::size_t(extra)] : nullptr;
    case kDelay:
        return &out.delay;
    case kEQ:
    // An output's dynamic meter resolves through the EQ filter lookup, so it is answered by the
    // filter its sub-index names.
    case kDynamicMeter:
        return EQFilterOf(a);
    case kLevelMeter:
        return &out.levelMeter;
    case kLimiterMeter:
        return &out.limiterMeter;
    case kLimiter:
        return &out.limiter;
    case kSourceSelect:
        return inRange(sub, CR7COutputChannel::kSources) ? &out.sourceSelects[std::size_t(sub)] : nullptr;
    default:
        return nullptr;
    }
}

// Resolves an address in a fixed order: device-level and module-space channels first, then the
// range check, then kinds answered without a block (channel state, locks, the level meter's param
// 1), then the offline meter readings, the source text, and last the block's own value. An empty
// CParamValue means the address names nothing.
CParamValue CR7CDevice::GetValue(const CParamAddress& a)
{
    const int channel = a.GetChannel();
    if (channel == CParamAddress::kDeviceLevel)
        return GetDeviceValue(a);
    if (channel == kModuleSpace)
        return GetModuleValue(a);
    if (channel < 0 || channel >= kChannels)
        return CParamValue();
    const std::int32_t kind = a.GetObjectType();
    const std::int32_t param = a.GetParamId();
    // Param 34 reads the channel's flag, param 35 always reads false, and other params of this
    // kind name nothing.
    if (kind == kChannelState)
        return param == 34 || param == 35 ? Bool(a, param == 34 && m_channelFlags[std::size_t(channel)] != 0)
                                          : CParamValue();
    // Lock kinds ignore the address's channel and read the records of the output selected on the
    // lock page.
    if (kind >= kGainLock && kind <= kCrossoverLock)
        return GetLockValue(a);
    // The level meter's param 1 is not a live reading: inputs give 0 and outputs give their
    // limiter's second threshold less kMaxLevel. Because it is answered before the online check,
    // it holds even offline.
    if (kind == kLevelMeter && param == 1) {
        if (channel < kInputs)
            return CParamValue(a, 0);
        return CParamValue(a, m_settings->outputs[std::size_t(channel - kInputs)].limiter.threshold2 - kMaxLevel);
    }
    // Offline, meters give rest values instead of asking the block: -20000 for level and
    // compressor meters, 0 for limiter and dynamic meters.
    const bool online = IsOnline();
    if (!online && (kind == kLevelMeter || kind == kCompressorMeter))
        return CParamValue(a, -20000);
    if (!online && (kind == kLimiterMeter || kind == kDynamicMeter))
        return CParamValue(a, 0);
    // Extra word 6 asks for the source as text instead of its index; the cast gives null when the
    // block is not a source select, which reads as an empty value.
    if (kind == kSourceSelect && a.GetExtra() == 6) {
        const auto* select = dynamic_cast<const CSourceSelectObj*>(BlockOf(a));
        return select ? SourceText(a, *select) : CParamValue();
    }
    const CProcObj* block = BlockOf(a);
    return block ? block->GetValue(a) : CParamValue();
}

// Reads from m_editedLocks, the records the lock page edits, not from the channel blocks.
// Crossover sub-index 0 is the high-pass record and 1 the low-pass record; any other sub-index
// names nothing.
CParamValue CR7CDevice::GetLockValue(const CParamAddress& a)
{
    const int output = SelectedLockOutput();
    if (output < 0)
        return CParamValue();
    const CR7COutputLocks& locks = m_editedLocks[std::size_t(output)];
    switch (a.GetObjectType()) {
    case kGainLock:
        return GetLockProperty(locks.gain, a);
    case kDelayLock:
        return GetLockProperty(locks.delay, a);
    case kBandLock: {
        // A band lock's sub-index is a band number, turned into the storage slot of the selected
        // output's channel (kInputs + output). A negative number or a number with no slot gives an
        // empty value.
        const int slot = a.GetSubIndex() < 0 ? kNoBand : FindBandSlot(kInputs + output, a.GetSubIndex(), 0);
        return slot == kNoBand ? CParamValue() : GetLockProperty(locks.bands[std::size_t(slot)], a);
    }
    case kLimiterLock:
        return GetLockProperty(locks.limiter, a);
    case kCrossoverLock:
        if (a.GetSubIndex() == 0)
            return GetLockProperty(locks.highPass, a);
        return a.GetSubIndex() == 1 ? GetLockProperty(locks.lowPass, a) : CParamValue();
    default:
        return CParamValue();
    }
}

// The sub-index picks one of kModuleSlots library modules. Kinds 0 and 2 go to the slot's gain and
// delay blocks, kind 100 reads descriptive fields by param id, and anything else names nothing.
// Some fields come from the slot module and others from its entry in m_slotCopies.
CParamValue CR7CDevice::GetModuleValue(const CParamAddress& a)
{
    const int slot = a.GetSubIndex();
    if (slot < 0 || slot >= kModuleSlots)
        return CParamValue();
    CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    CLibraryModule& copy = m_slotCopies[std::size_t(slot)];
    switch (a.GetObjectType()) {
    case 0:
        return module.gain.GetValue(a);
    case 2:
        return module.delay.GetValue(a);
    case 100:
        break;
    default:
        return CParamValue();
    }
    switch (a.GetParamId()) {
    case 101: {
        // On the export page the copy's display name is shown instead of the slot module's.
        const bool exporting = m_view.page == kExportPage;
        return CParamValue(a, (exporting ? copy : module).displayName);
    }
    case 102:
        return CParamValue(a, module.firstText);
    case 103: {
        // The channel of the copy that plays the selected output; the first when none does.
        const int output = m_view.SelectedOutput();
        int position = 0;
        // The loop keeps the last matching channel, so with channel bytes 3, 5, 3 and output 3 the
        // name at position 2 is shown.
        for (int c = 0; c < CLibraryModule::kMaxChannels; ++c)
            if (std::int8_t(copy.channelBytes[std::size_t(c)]) == output)
                position = c;
        return CParamValue(a, copy.channelNames[std::size_t(position)]);
    }
    case 104:
        return CParamValue(a, copy.password);
    case 105:
        return CParamValue(a, copy.thirdText);
    case 106:
        return CParamValue(a, "File version:  " + std::to_string(copy.valueD));
    case 107:
        return Bool(a, module.flag != 0);
    case 111:
        return Index(a, module.channelCount);
    default:
        return CParamValue();
    }
}

// Device-level addresses name panel state and device-wide settings by param id. The object-type,
// sub-index and extra words are arguments whose meaning depends on the id, and ids not listed give
// an empty value.
CParamValue CR7CDevice::GetDeviceValue(const CParamAddress& a)
{
    const std::int32_t id = a.GetParamId();
    const int word2 = a.GetObjectType();
    const int word4 = a.GetSubIndex();
    const int word5 = a.GetExtra();
    const int page = m_view.page;
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 45:
    case 64:
        // These ids are page numbers, and each reads true only while its page is shown.
        return Bool(a, page == id);
    case 6:
    case 7:
        // The input sub-page buttons are lit only on the input page, and only for the matching
        // sub-page.
        return Bool(a, page == CR7CPanelState::kInputProc && m_view.inputSubPage == id);
    case 8:
        return Index(a, m_view.selectedModuleSlot);
    case 9:
        return Index(a, m_view.selectedChannel);
    case 10:
    case 46:
        // Output selections count from 0, so channel kInputs reads 0; with an input selected the
        // result goes negative.
        return Index(a, m_view.selectedChannel - kInputs);
    case 11:
        return CParamValue(a, GetName());
    case 12:
    case 34:
    case 35:
    case 36:
    case 48:
    case 49:
    case 50:
    case 61:
    case 62:
        // These ids hold no state of their own and always read off.
        return Bool(a, false);
    case 19:
        // Sub-index kPresetSlots, one past the last slot, asks for the list's selection. A slot in
        // range gives its name when extra is 0, otherwise whether it is used, and an empty slot's
        // name shows as "--".
        if (word4 == kPresetSlots)
            return Index(a, m_selectedPreset);
        if (word4 >= 0 && word4 < kPresetSlots) {
            if (word5 == 0)
                return CParamValue(a, IsPresetUsed(word4) ? m_presetHeaders[std::size_t(word4)].GetName() : "--");
            return Bool(a, IsPresetUsed(word4));
        }
        return Bool(a, false);
    case 20: {
        if (!IsPresetUsed(word4))
            return Bool(a, false);
        // Bits 0 to 3 are stored inverted, so a clear bit reads as on, while extra 4 reads bit
        // 0x10 directly. For example, flags 0x12 read extra 0 on, extra 1 off and extra 4 on.
        const std::int32_t flags = m_presetHeaders[std::size_t(word4)].recallFlags;
        if (word5 >= 0 && word5 <= 3)
            return Bool(a, (flags & (1 << word5)) == 0);
        return Bool(a, word5 == 4 && (flags & 0x10) != 0);
    }
    case 22:
        // The object-type word carries the channel number for this id.
        return CParamValue(a, m_header.GetChannelName(word2));
    case 24:
        return CParamValue(a, m_header.routingMode < std::size(kRoutingModeTexts)
                                  ? std::string(kRoutingModeTexts[m_header.routingMode])
                                  : std::string());
    case 28:
        // One bit of the input-mode byte per sub-index 0..7; a sub-index out of range reads 0.
        return Index(a, word4 >= 0 && word4 < 8 ? (m_info.inputMode >> word4) & 1 : 0);
    case 31: {
        // The low seven bits hold the preset number counted from 1, and the top bit adds a leading
        // "*". For example, 0x83 shows "*" followed by the name in header slot 2, while 0 or a
        // number past kPresetSlots shows an empty string.
        const int number = m_info.currentPreset & 0x7F;
        if (number < 1 || number > kPresetSlots)
            return CParamValue(a, std::string());
        const std::string name = m_presetHeaders[std::size_t(number - 1)].GetName();
        return CParamValue(a, (m_info.currentPreset & 0x80) ? "*" + name : name);
    }
    case 33:
        return Bool(a, m_showGlobalEQ);
    case 37:
        // Nothing to send yet counts as nothing sent.
        return Index(a, GetProgressTotal() > 0
                            ? std::int32_t(std::uint32_t(std::int64_t(GetProgressDone()) * 100 / GetProgressTotal()))
                            : 0);
    case 38:
    case 1000:
        // These ids keep no selection of their own and always read -1.
        return Index(a, -1);
    case 47:
        // True only for the band button whose sub-index equals the selected EQ band.
        return Bool(a, m_view.selectedEQBand == word4);
    case 55:
    case 57:
    case 59:
    case 56:
    case 58:
    case 60: {
        // The odd ids 55, 57 and 59 read an entry's kind, and the even ids read its source, as
        // text when extra is 6; SourceSetEntry picks the set and bounds the entry.
        const CSourceSelectObj* select = SourceSetEntry(id, word4);
        if (!select)
            return CParamValue();
        if (id == 55 || id == 57 || id == 59)
            return Index(a, select->enable);
        return word5 == 6 ? SourceText(a, *select) : Index(a, select->source);
    }
    case 63:
        return CParamValue(a, m_view.selectedEQBand < 0 ? std::string("- - -")
                                                        : "Band " + std::to_string(m_view.selectedEQBand + 1));
    case 65:
    case 66: {
        // The object-type word is the input and the sub-index the member 0..2 of its triplet; id
        // 65 reads the member's kind and id 66 its source.
        if (word2 < 0 || word2 >= kInputs || word4 < 0 || word4 > 2)
            return CParamValue();
        const CSourceSelectObj& entry = m_settings->triplets[std::size_t(word2)].entries[std::size_t(word4)];
        if (id == 65)
            return Index(a, entry.enable);
        return word5 == 6 ? SourceText(a, entry) : Index(a, entry.source);
    }
    case 67:
        return Bool(a, m_ipEditing);
    case 68:
        // True when the edited mode byte is 0, which RunNetworkCommand treats as not static.
        return Bool(a, m_ipEdit[0] == 0);
    case 69:
        if (m_ipEditing)
            return CParamValue(a,
                               std::int32_t(std::uint32_t(m_ipEdit[1]) << 24 | std::uint32_t(m_ipEdit[2]) << 16 |
                                            std::uint32_t(m_ipEdit[3]) << 8 | m_ipEdit[4]),
                               PVT_IPV4);
        return GetIPAddress().empty() ? CParamValue(a, 0, PVT_IPV4) : CParamValue(a, GetIPAddress());
    case 70:
        // Byte 5 of the edit buffer, the byte kIpPrefix sets.
        return CParamValue(a, m_ipEdit[5], PVT_INTEGER);
    default:
        return CParamValue();
    }
}

// Ids come in pairs naming the kind and the source of one set: 55/56 the first set of 8, 57/58 the
// second set of 8, and 59/60 the third set of 16. The result is null for a negative or too-large
// entry and for any other id.
const CSourceSelectObj* CR7CDevice::SourceSetEntry(std::int32_t id, int entry) const
{
    if (entry < 0)
        return nullptr;
    if (id == 55 || id == 56)
        return entry < 8 ? &m_sourceSets.setA[std::size_t(entry)] : nullptr;
    if (id == 57 || id == 58)
        return entry < 8 ? &m_sourceSets.setB[std::size_t(entry)] : nullptr;
    if (id == 59 || id == 60)
        return entry < 16 ? &m_sourceSets.setC[std::size_t(entry)] : nullptr;
    return nullptr;
}

// ---- editable, hidden, locked ----

bool CR7CDevice::IsParamEditable(const CParamAddress& a)
{
    // Device-level addresses have their own rules; module-space and channel addresses combine the
    // restriction bits with what the block itself answers.
    const int channel = a.GetChannel();
    if (channel == CParamAddress::kDeviceLevel)
        return IsDeviceValueEditable(a);
    const std::int32_t kind = a.GetObjectType();
    const std::int32_t param = a.GetParamId();
    if (channel == kModuleSpace) {
        const int slot = a.GetSubIndex();
        if (slot < 0 || slot >= kModuleSlots)
            return false;
        CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
        // Module gain and delay follow the output-side restrictions, and every other module kind
        // is editable.
        if (kind == 0)
            return !OutputGainRestricted(param) && module.gain.IsParamEditable(a);
        if (kind == 2)
            return !Restricts(kOutputDelay) && module.delay.IsParamEditable(a);
        return true;
    }
    if (channel < 0 || channel >= kChannels)
        return false;
    const bool input = channel < kInputs;
    const CProcObj* block = BlockOf(a);
    // A kind whose block is missing reads as not editable, so a bad index never reaches a block.
    auto blockSays = [&] { return block && block->IsParamEditable(a); };
    switch (kind) {
    case kGain:
        if (input ? InputGainRestricted(param) : OutputGainRestricted(param))
            return false;
        return blockSays();
    case kSourceGain:
        return !Restricts(kSourceGains) && blockSays();
    case kDelay:
        return !Restricts(input ? kInputDelay : kOutputDelay) && blockSays();
    case kEQ:
        return !Restricts(input ? kInputEQ : kOutputEQ) && blockSays();
    case kCompressor:
        // An input needs only an open restriction bit and a willing block, while an output is
        // never editable for these kinds.
        return input && !Restricts(kInputCompressor) && blockSays();
    case kDynamicEQ:
        return input && !Restricts(kInputDynamicEQ) && blockSays();
    case kLimiter:
        return !Restricts(kOutputLimiters) && blockSays();
    case kLevelMeter:
    case kLimiterMeter:
    case kDynamicMeter:
    case kCompressorMeter:
    case kSourceSelect:
        return blockSays();
    case kGainLock:
    case kDelayLock:
    case kLimiterLock:
    case kCrossoverLock:
        // Lock records are always editable, except a band lock with sub-index -1, which
        // AskLockState also hides.
        return true;
    case kBandLock:
        return a.GetSubIndex() != -1;
    case kChannelState:
        // Channel-state params 34 and 35 follow the EQ restriction of the channel's side, and
        // other params are not editable.
        return (param == 34 || param == 35) && !Restricts(input ? kInputEQ : kOutputEQ);
    default:
        return false;
    }
}

// Input params 0 and 1 share the input gain bit and param 2 answers to the polarity bit; any other
// param is never restricted.
bool CR7CDevice::InputGainRestricted(std::int32_t param)
{
    if (param == 0 || param == 1)
        return Restricts(kInputGains);
    return param == 2 && Restricts(kInputPolarity);
}

// Outputs give each of params 0, 1 and 2 its own bit, and any other param is never restricted.
bool CR7CDevice::OutputGainRestricted(std::int32_t param)
{
    switch (param) {
    case 0:
        return Restricts(kOutputGains);
    case 1:
        return Restricts(kOutputMutes);
    case 2:
        return Restricts(kOutputPolarity);
    default:
        return false;
    }
}

// Ids not listed are editable. The others depend on restriction bits, the selected EQ band, the
// source entries, or the IP editing state.
bool CR7CDevice::IsDeviceValueEditable(const CParamAddress& a)
{
    const std::int32_t id = a.GetParamId();
    const int word2 = a.GetObjectType();
    const int word4 = a.GetSubIndex();
    switch (id) {
    case 35:
        // Id 35 takes the channel from the sub-index and follows that side's EQ restriction; a
        // channel out of range is not editable.
        if (word4 >= 0 && word4 < kInputs)
            return !Restricts(kInputEQ);
        return word4 >= kInputs && word4 < kChannels && !Restricts(kOutputEQ);
    case 39: {
        // Id 39 takes the channel from the object-type word, and a channel at or past kChannels is
        // editable without further checks. An input needs bands and a selected band; an output
        // also needs that band to map to a slot whose lock leaves something editable. A negative
        // channel fails the output test and reads false.
        if (word2 >= kChannels)
            return true;
        const int band = m_view.selectedEQBand;
        if (word2 >= 0 && word2 < kInputs)
            return GetInputEQBandCount(word2) > 0 && band >= 0;
        if (word2 < kInputs || GetOutputEQBandCount(word2, 0) == 0 || band < 0)
            return false;
        const int slot = FindBandSlot(word2, band, 0);
        if (slot == kNoBand)
            return false;
        // A band whose every parameter is locked has nothing left to edit.
        const CFilterDynObjLock* lock =
            m_settings->outputs[std::size_t(word2 - kInputs)].bands[std::size_t(slot)].bandLock;
        // A band with no lock record is editable. It is not editable if kLockAll is set or if all
        // five bits that 0xF8 masks are set.
        return !lock || ((lock->flags & kLockAll) == 0 && (lock->flags & 0xF8u) != 0xF8u);
    }
    case 56:
    case 58:
    case 60: {
        const CSourceSelectObj* select = SourceSetEntry(id, word4);
        // The entry is asked through a fresh address with channel, kind and param 0 and sub-index
        // word4, whatever the incoming address held.
        return select && select->IsParamEditable(CParamAddress(a.GetDeviceKey(), 0, 0, 0, word4, 0));
    }
    case 61:
    case 62:
        if (word2 >= 0 && word2 < kInputs)
            return GetInputEQBandCount(word2) > 0;
        return GetOutputEQBandCount(word2, 0) > 0;
    case 65: {
        if (word2 < 0 || word2 >= kInputs || word4 < 0 || word4 > 2)
            return false;
        const auto& entries = m_settings->triplets[std::size_t(word2)].entries;
        // A fallback is offered only behind sources that can fail over.
        for (int m = 0; m < word4; ++m)
            if (entries[std::size_t(m)].enable == 0 || entries[std::size_t(m)].enable == 1)
                return false;
        return true;
    }
    case 66:
        if (word2 < 0 || word2 >= kInputs || word4 < 0 || word4 > 2)
            return false;
        return m_settings->triplets[std::size_t(word2)].entries[std::size_t(word4)].IsParamEditable(
            CParamAddress(a.GetDeviceKey(), word2, 0, 0, word4, 0));
    case 68:
    case 71:
        // Mode and apply need an editing session and an online device, and the address and prefix
        // also need static mode, which is byte 0 equal to 1.
        return m_ipEditing && IsOnline();
    case 69:
    case 70:
        return m_ipEditing && IsOnline() && m_ipEdit[0] == 1;
    default:
        return true;
    }
}

bool CR7CDevice::IsParamHidden(const CParamAddress& a)
{
    return AskLockState(a, true);
}

bool CR7CDevice::IsParamLocked(const CParamAddress& a)
{
    return AskLockState(a, false);
}

// One routine answers both questions, choosing the block's hidden or locked query by the flag. The
// module space asks the slot's gain or delay block, and channel addresses decide per kind which
// side may report at all.
bool CR7CDevice::AskLockState(const CParamAddress& a, bool hidden)
{
    const int channel = a.GetChannel();
    const std::int32_t kind = a.GetObjectType();
    auto ask = [&](const CProcObj* block) {
        return block && (hidden ? block->IsParamHidden(a) : block->IsParamLocked(a));
    };
    if (channel == kModuleSpace) {
        const int slot = a.GetSubIndex();
        if (slot < 0 || slot >= kModuleSlots)
            return false;
        if (kind == 0)
            return ask(&m_moduleSlots[std::size_t(slot)].gain);
        return kind == 2 && ask(&m_moduleSlots[std::size_t(slot)].delay);
    }
    if (channel < 0 || channel >= kChannels)
        return false;
    const bool input = channel < kInputs;
    switch (kind) {
    case kGain:
    case kDelay:
        // Input gain and delay are never hidden or locked; outputs ask their block.
        return !input && ask(BlockOf(a));
    case kEQ:
        // Input EQ may be hidden but is never locked, while output EQ asks its block for both.
        return (hidden || !input) && ask(BlockOf(a));
    case kBandLock:
        // A band lock with sub-index -1 is hidden and never locked; every other band lock is
        // neither.
        return hidden && a.GetSubIndex() == -1;
    case kDynamicMeter:
        // An output's dynamic meter answers like a band lock, and an input's asks its block.
        if (!input)
            return hidden && a.GetSubIndex() == -1;
        return ask(BlockOf(a));
    case kGainLock:
    case kDelayLock:
    case kLimiterLock:
    case kCrossoverLock:
    case kChannelState:
        // Lock records and channel state are never hidden or locked.
        return false;
    default:
        return ask(BlockOf(a));
    }
}

// Writes the encoding that GetDeviceValue id 20 reads: flags 0 to 3 are turned on by clearing
// their bit and off by setting it, and flag 4 is turned on by setting 0x10. Unused or out-of-range
// presets and other flag numbers leave the word unchanged. For example, turning flag 2 off on 0x00
// gives 0x04.
void CR7CDevice::SetPresetRecallFlag(int preset, int flag, bool on)
{
    if (preset < 0 || preset >= kPresetSlots || !IsPresetUsed(preset))
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(preset)].recallFlags;
    if (flag >= 0 && flag <= 3) {
        const std::int32_t bit = 1 << flag;
        flags = on ? flags & ~bit : flags | bit;
    } else if (flag == 4) {
        flags = on ? flags | 0x10 : flags & ~0x10;
    }
}
