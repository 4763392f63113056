// Value changes of channel-level and module-slot addresses: the one road of every change to the R7C's settings,
// whether from a control, a link, undo or a value applied again. Device-level addresses are commands
// (CR7CDeviceCommands.cpp).

#include "devices/r7c/CR7CDevice.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/R7CLockRecords.h"
#include "devices/shared/SentBlock.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

enum ValueKind : std::int32_t {
    kGainKind = 0,
    kSourceGainKind = 1,
    kDelayKind = 2,
    kEQKind = 3,
    kCompressorKind = 5,
    kDynamicEQKind = 6,
    kLevelMeterKind = 7,
    kCompressorMeterKind = 10,
    kDynamicMeterKind = 9,
    kLimiterKind = 16,
    kSourceSelectKind = 17,
    kFirstLockKind = 100,
    kLastLockKind = 104,
    kChannelCommandKind = -1,
};

// Limiter parameters that follow other blocks.
enum LimiterParam : std::int32_t {
    kSplitFrequency = 0,
    kAuto = 11,
    kDualBand = 12,
    kHighPassAttack = 13,
    kSplitAttack = 14,
};

constexpr std::int32_t kFilterFrequency = 2;
constexpr std::int32_t kFilterOff = 5;
constexpr std::int32_t kBypassAll = 34;
constexpr std::int32_t kResetEQ = 35;
constexpr std::size_t kModuleTextField = 64;

bool IsMeterKind(std::int32_t kind)
{
    return kind >= kLevelMeterKind && kind <= kCompressorMeterKind;
}

} // namespace

SetResult CR7CDevice::SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    if (channel == CParamAddress::kDeviceLevel) {
        RunCommand(value, sendToDevice);
        return SetResult::Taken;
    }
    if (channel == kModuleSpace)
        return SetModuleSlotValue(value, sendToDevice, keepUnmerged);
    if (channel < 0 || channel >= kChannels)
        return SetResult::Refused;
    Change change = SetChannelValue(value, sendToDevice);
    // A refused change leaves the preset as it was: nothing is marked and nothing sent.
    if (!change.taken)
        return SetResult::Refused;
    FinishChange(a, std::move(change.frame), sendToDevice, keepUnmerged);
    return SetResult::Taken;
}

std::vector<SentField> CR7CDevice::SentAlongWith(const CParamValue& value)
{
    // A channel block's frame carries the whole block, as the device takes it.
    return sent_block::FrameBlock(BlockOf(value.GetAddress()), value);
}

CR7CDevice::Change CR7CDevice::SetOnBlock(CProcObj& block, const CParamValue& value, CParamChanges* moved,
                                          ValueSource source)
{
    const CParamValue before = block.GetValue(value.GetAddress());
    Change change{.frame = block.SetValue(value, true, moved, source)};
    // A meter builds no frame; a parameter the block does not read back still builds one.
    change.taken = change.frame != nullptr || !(block.GetValue(value.GetAddress()) == before);
    return change;
}

void CR7CDevice::FinishChange(const CParamAddress& a, std::unique_ptr<CDeviceMessage> frame, bool sendToDevice,
                              bool keepUnmerged)
{
    const bool mute = a.GetObjectType() == kGainKind && a.GetParamId() == 1;
    if (!IsMeterKind(a.GetObjectType()) && !mute)
        SetPresetModified(true);
    if (!frame || !sendToDevice || !m_core || !m_core->IsOnline())
        return;
    if (keepUnmerged)
        frame->SetKeepUnmerged(true);
    QueueLocked(std::move(frame));
}

void CR7CDevice::Apply(const CParamValue& value, bool sendToDevice)
{
    if (!m_core)
        return;
    std::vector<CIntRect> dirty;
    m_core->SetParamValue(value, CParamChange{.dirtyRects = &dirty, .sendToDevice = sendToDevice});
}

bool CR7CDevice::IsChangeRestricted(const CParamAddress& a)
{
    const bool input = a.GetChannel() < kInputs;
    const std::int32_t param = a.GetParamId();
    // A section is closed to the user when either its edit or its view is withdrawn.
    auto closed = [this](std::uint32_t edit) { return Restricts(edit) || Restricts(edit << 1); };
    switch (a.GetObjectType()) {
    case kGainKind:
        if (param == 0 || (input && param == 1))
            return closed(input ? 0x1 : 0x1000);
        if (param == 1)
            return closed(0x1000000);
        return param == 2 && Restricts(input ? 0x400000 : 0x800000);
    case kDelayKind:
        return closed(input ? 0x40 : 0x40000);
    case kCompressorKind:
        return closed(0x100);
    case kDynamicEQKind:
        return closed(0x10);
    case kEQKind:
    case kChannelCommandKind:
        return closed(input ? 0x4 : 0x4000);
    case kDynamicMeterKind:
        return !input && closed(0x4000);
    case kSourceGainKind:
        return closed(0x400);
    case kLimiterKind:
        return closed(0x100000);
    default:
        return false;
    }
}

CR7CDevice::Change CR7CDevice::SetChannelValue(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    const std::int32_t kind = a.GetObjectType();
    const bool input = channel < kInputs;
    if (kind >= kFirstLockKind && kind <= kLastLockKind)
        return {.frame = nullptr, .taken = SetLockKind(value)};
    if (sendToDevice && (IsChangeRestricted(a) || IsChangeLocked(a)))
        return Refused();
    switch (kind) {
    case kChannelCommandKind:
        if (a.GetParamId() == kBypassAll)
            ToggleBypassAll(channel);
        else if (a.GetParamId() == kResetEQ)
            ResetChannelEQ(channel);
        else
            return Refused();
        return {.frame = nullptr, .taken = true};
    case kEQKind:
        return SetEQValue(value, sendToDevice);
    case kDynamicMeterKind:
        if (!input)
            return SetEQValue(value, sendToDevice);
        break;
    case kLimiterKind:
        return input ? Refused() : SetLimiterValue(value, sendToDevice);
    case kSourceGainKind:
    case kSourceSelectKind:
        if (!m_routingEdit && m_header.routingMode > 1 && kind == kSourceGainKind)
            SwitchToFreeRouting();
        if (!input)
            return SetOnModuleOutputs(value);
        if (kind == kSourceSelectKind) {
            auto* select = dynamic_cast<CSourceSelectObj*>(BlockOf(a));
            return select ? SetSourceSelect(*select, value) : Refused();
        }
        break;
    default:
        break;
    }
    CProcObj* block = BlockOf(a);
    if (!block)
        return Refused();
    CParamChanges moved;
    Change change = SetOnBlock(*block, value, &moved, SourceOf(sendToDevice));
    for (const CParamValue& other : moved)
        if (m_core)
            m_core->NotifyParamChanged(other, nullptr, nullptr);
    return change;
}

bool CR7CDevice::IsChangeLocked(const CParamAddress& a)
{
    // Parameter -1 asks the device for the whole block: a read, which changes nothing a lock keeps.
    if (a.GetParamId() == CProcObj::kWholeBlock)
        return false;
    const std::int32_t kind = a.GetObjectType();
    // Input bands and crossovers are never locked; an output's band controls edit the selected band.
    if (a.GetChannel() >= kInputs && (kind == kEQKind || kind == kDynamicMeterKind)) {
        CParamAddress onFilter = a;
        const CFilterObj* filter = EditedFilter(a, onFilter);
        return filter != nullptr && filter->IsParamLocked(onFilter);
    }
    return IsParamLocked(a);
}

// The band controls edit the selected band: the sub-index only says whether a band or a crossover filter is meant.
CFilterObj* CR7CDevice::EditedFilter(const CParamAddress& a, CParamAddress& onFilter)
{
    const int channel = a.GetChannel();
    const bool input = channel < kInputs;
    const int count = input ? GetInputEQBandCount(channel) : GetOutputEQBandCount(channel, 0);
    const int sub = a.GetSubIndex();
    onFilter = a;
    if (sub < 0)
        return nullptr;
    if (sub < count) {
        const int slot = FindBandSlot(channel, m_view.selectedEQBand, 0);
        if (slot == kNoBand)
            return nullptr;
        onFilter = CParamAddress(a.GetDeviceKey(), channel, kEQKind, a.GetParamId(), slot, 0);
        return input ? &m_settings->inputs[std::size_t(channel)].bands[std::size_t(slot)]
                     : &m_settings->outputs[std::size_t(channel - kInputs)].bands[std::size_t(slot)];
    }
    if (input)
        return sub == count ? &m_settings->inputs[std::size_t(channel)].highPass : nullptr;
    CR7COutputChannel& out = m_settings->outputs[std::size_t(channel - kInputs)];
    if (sub == count + 1)
        return &out.lowPass;
    return sub == count ? &out.highPass : nullptr;
}

CR7CDevice::Change CR7CDevice::SetEQValue(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    CParamAddress onFilter = a;
    CFilterObj* filter = EditedFilter(a, onFilter);
    if (filter == nullptr)
        return Refused();
    Change change = SetOnBlock(*filter, value.WithAddress(onFilter), nullptr, SourceOf(sendToDevice));
    const bool outputHighPass =
        channel >= kInputs && filter == &m_settings->outputs[std::size_t(channel - kInputs)].highPass;
    // The user's change of the high-pass filter takes the limiter along; the device's own change of it leaves the
    // limiter as the device holds it, which it reports itself.
    if (sendToDevice && change.taken && outputHighPass &&
        (a.GetParamId() == kFilterFrequency || a.GetParamId() == kFilterOff))
        CoupleLimiterToHighPass(channel, sendToDevice);
    return change;
}

// A limiter on "Auto" times its first section from the high-pass filter's frequency, or from nothing while the
// filter is off.
void CR7CDevice::CoupleLimiterToHighPass(int channel, bool sendToDevice)
{
    const CR7COutputChannel& out = m_settings->outputs[std::size_t(channel - kInputs)];
    if (out.limiter.autoMode != 1)
        return;
    const CParamAddress frequency(GetKey(), channel, kEQKind, kFilterFrequency, 0, 0);
    const CParamValue current = out.highPass.GetValue(frequency);
    const bool off = out.highPass.GetValue(CParamAddress(GetKey(), channel, kEQKind, kFilterOff, 0, 0)).GetInt() == 1;
    const CParamAddress attack(GetKey(), channel, kLimiterKind, kHighPassAttack, 0, 0);
    Apply(CParamValue(attack, off ? 0 : current.GetInt(), current.GetType()), sendToDevice);
}

CR7CDevice::Change CR7CDevice::SetLimiterValue(const CParamValue& value, bool sendToDevice)
{
    const CParamAddress& a = value.GetAddress();
    const int channel = a.GetChannel();
    CDBLimiterObj& limiter = m_settings->outputs[std::size_t(channel - kInputs)].limiter;
    const CParamAddress splitAttack(GetKey(), channel, kLimiterKind, kSplitAttack, 0, 0);
    const std::int32_t param = a.GetParamId();
    if (param == kAuto && value.GetInt() == 1) {
        limiter.autoMode = 1;
        CoupleLimiterToHighPass(channel, false);
        Apply(CParamValue(splitAttack, limiter.bandMode == 1 ? limiter.splitFrequency : 0, PVT_FREQUENCY), false);
    } else if (param == kDualBand && limiter.autoMode == 1) {
        Apply(CParamValue(splitAttack, value.GetInt() == 1 ? limiter.splitFrequency : 0, PVT_FREQUENCY), sendToDevice);
    }
    Change change = SetOnBlock(limiter, value, nullptr, SourceOf(sendToDevice));
    // The second section follows the split frequency it was just given, not the one it replaced. The split's frame
    // carries the whole block and is queued after the follow, so it is built again once the block holds both: built
    // before, it would take the device's second section back to the attack the old split gave it.
    if (param == kSplitFrequency && limiter.autoMode == 1) {
        Apply(CParamValue(splitAttack, limiter.bandMode == 1 ? limiter.splitFrequency : 0, PVT_FREQUENCY), false);
        if (change.frame)
            change.frame = SetOnBlock(limiter, limiter.GetValue(a), nullptr, SourceOf(sendToDevice)).frame;
    }
    if (param == kDualBand) {
        ShowPage(CR7CPanelState::kOutputProc);
        RepaintPanel();
    }
    return change;
}

void CR7CDevice::SwitchToFreeRouting()
{
    m_header.routingMode = 1;
    SendRoutingBlock();
    ShowPage(m_view.page);
    RepaintPanel();
}

CR7CDevice::Change CR7CDevice::SetSourceSelect(CSourceSelectObj& select, const CParamValue& value)
{
    Change change = SetOnBlock(select, value, nullptr);
    // Only the Dante kind has sources past the eighth.
    if (change.taken && value.GetAddress().GetParamId() == 1 && select.source >= 8) {
        select.source = 0;
        change.frame = select.SetValue(value, true, nullptr);
    }
    return change;
}

// An output's source gains and source selects are set for its whole loudspeaker module at once: the value goes to
// the same source of every output of the module slot holding the output, and only the last output's frame is
// sent, as the device applies it to the module.
CR7CDevice::Change CR7CDevice::SetOnModuleOutputs(const CParamValue& value)
{
    const CParamAddress& a = value.GetAddress();
    const std::int32_t kind = a.GetObjectType();
    const std::int32_t param = a.GetParamId();
    if (kind == kSourceGainKind && param != 0 && param != 1)
        return Refused();
    const int output = a.GetChannel() - kInputs;
    const CLibraryModule& module = m_moduleSlots[std::size_t(FindModuleSlotOfChannel(output))];
    std::vector<int> outputs;
    const int count = std::clamp(module.channelCount, 0, CLibraryModule::kMaxChannels);
    for (int c = 0; c < count; ++c) {
        const int o = std::int8_t(module.channelBytes[std::size_t(c)]);
        if (o >= 0 && o < kOutputs)
            outputs.push_back(o);
    }
    // An output no module lists stands alone.
    if (std::find(outputs.begin(), outputs.end(), output) == outputs.end())
        outputs = {output};
    Change last;
    bool taken = false;
    for (int o : outputs) {
        const CParamValue onOutput =
            value.WithAddress(CParamAddress(a.GetDeviceKey(), kInputs + o, kind, param, a.GetSubIndex(), a.GetExtra()));
        CProcObj* block = BlockOf(onOutput.GetAddress());
        if (!block)
            continue;
        auto* select = kind == kSourceSelectKind ? dynamic_cast<CSourceSelectObj*>(block) : nullptr;
        last = select ? SetSourceSelect(*select, onOutput) : SetOnBlock(*block, onOutput, nullptr);
        taken = taken || last.taken;
        if (last.frame)
            last.frame->SetKeepUnmerged(true);
        if (m_core)
            m_core->NotifyParamChanged(block->GetValue(onOutput.GetAddress()), nullptr, nullptr);
    }
    last.taken = taken;
    return last;
}

// "Bypass all": the bands that were active are bypassed and remembered; the second press makes exactly those
// active again, so bands the user had bypassed stay bypassed.
void CR7CDevice::ToggleBypassAll(int channel)
{
    std::uint8_t& on = m_channelFlags[std::size_t(channel)];
    std::int32_t& mask = m_channelWords[std::size_t(channel)];
    on = on ? 0 : 1;
    const bool input = channel < kInputs;
    const int slots = input ? CR7CInputChannel::kBands : CR7COutputChannel::kBands;
    for (int slot = 0; slot < slots; ++slot) {
        CFilterDynObj& band = input ? m_settings->inputs[std::size_t(channel)].bands[std::size_t(slot)]
                                    : m_settings->outputs[std::size_t(channel - kInputs)].bands[std::size_t(slot)];
        const CParamAddress bypass(GetKey(), channel, kEQKind, kFilterOff, slot, 0);
        const std::int32_t bit = std::int32_t(1u << slot);
        bool change = false;
        if (on) {
            const bool free = input ? !band.IsParamLocked(bypass) : band.IsParamEditable(bypass);
            change = free && band.GetValue(bypass).GetInt() == 0;
            if (change)
                mask |= bit;
        } else {
            change = (mask & bit) != 0;
            mask &= ~bit;
        }
        if (!change)
            continue;
        auto frame = band.SetValue(CParamValue(bypass, on ? 1 : 0, PVT_BOOL), true, nullptr);
        if (frame && m_core && m_core->IsOnline()) {
            frame->SetKeepUnmerged(true);
            QueueLocked(std::move(frame));
        }
        if (m_core)
            m_core->NotifyParamChanged(band.GetValue(bypass), nullptr, nullptr);
    }
    if (!on)
        mask = 0;
}

// Lock kinds edit the lock records of the selected output; the device gets them with the output's lock message.
bool CR7CDevice::SetLockKind(const CParamValue& value)
{
    const int output = m_view.SelectedOutput();
    if (output < 0)
        return false;
    CR7COutputLocks& locks = m_editedLocks[std::size_t(output)];
    const int sub = value.GetAddress().GetSubIndex();
    switch (value.GetAddress().GetObjectType()) {
    case 100:
        SetLockProperty(locks.gain, value);
        break;
    case 101:
        SetLockProperty(locks.delay, value);
        break;
    case 102: {
        const int slot = sub < 0 ? kNoBand : FindBandSlot(kInputs + output, sub, 0);
        if (slot == kNoBand)
            return false;
        SetLockProperty(locks.bands[std::size_t(slot)], value);
        break;
    }
    case 103:
        SetLockProperty(locks.limiter, value);
        break;
    case 104:
        if (sub == 0)
            SetLockProperty(locks.highPass, value);
        else if (sub == 1)
            SetLockProperty(locks.lowPass, value);
        else
            return false;
        break;
    default:
        return false;
    }
    RepaintPanel();
    return true;
}

SetResult CR7CDevice::SetModuleSlotValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged)
{
    const CParamAddress& a = value.GetAddress();
    const int slot = a.GetSubIndex();
    if (slot < 0 || slot >= kModuleSlots)
        return SetResult::Refused;
    CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    CLibraryModule& copy = m_slotCopies[std::size_t(slot)];
    const std::int32_t kind = a.GetObjectType();
    if (kind == kGainKind || kind == kDelayKind) {
        // An empty slot has no module to take it.
        if (module.identifier.IsNil())
            return SetResult::Refused;
        if (sendToDevice &&
            ((kind == kGainKind ? IsChangeRestricted(CParamAddress(GetKey(), kInputs, 0, a.GetParamId(), 0, 0))
                                : IsChangeRestricted(CParamAddress(GetKey(), kInputs, 2, 0, 0, 0))) ||
             IsChangeLocked(a)))
            return SetResult::Refused;
        auto frame = kind == kGainKind ? SetModuleGain(value, slot) : SetModuleDelay(value, slot);
        if (!frame)
            return SetResult::Refused;
        if (kind == kGainKind && a.GetParamId() == 0 && sendToDevice)
            BroadcastGainStatus();
        FinishChange(a, std::move(frame), sendToDevice, keepUnmerged);
        return SetResult::Taken;
    }
    // Nothing of a module slot but its blocks and texts takes a value.
    if (kind != 100)
        return SetResult::Refused;
    const std::string text = value.GetText();
    switch (a.GetParamId()) {
    case 101:
        (m_view.page == kExportPage ? copy : module).displayName = CutUtf8(text, kModuleTextField);
        break;
    case 102:
        module.firstText = CutUtf8(text, kModuleTextField);
        if (m_core && m_core->IsOnline())
            QueueLocked(NewModuleSlotMessage(slot, 0));
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
        break;
    case 103: {
        const int output = m_view.SelectedOutput();
        int position = 0;
        for (int c = 0; c < CLibraryModule::kMaxChannels; ++c)
            if (std::int8_t(copy.channelBytes[std::size_t(c)]) == output)
                position = c;
        copy.channelNames[std::size_t(position)] = CutUtf8(text, 12);
        RefreshPanelWindow();
        break;
    }
    case 104:
        copy.password = CutUtf8(text, 32);
        break;
    case 105:
        copy.thirdText = CutUtf8(text, 256);
        break;
    case 107: {
        // The flag shows the module as a box of its own in the system view.
        const std::uint8_t flag = value.GetInt() != 0 ? 1 : 0;
        const bool changed = flag != module.flag;
        module.flag = flag;
        if (changed && m_core != nullptr)
            m_core->ShowModuleObject(GetKey(), GetMACAddress(), slot, flag != 0);
        break;
    }
    default:
        return SetResult::Refused;
    }
    return SetResult::Taken;
}
