// The ZKN52's preset slots: store, delete, rename, recall flags, the reset of the current settings and the names the
// preset list shows. The program's copy changes at once; the device is told and its answers are taken by the
// receive handlers.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "foundation/Messages.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace {

constexpr std::int32_t kStoreReplyWait = 300;
constexpr std::int32_t kDeleteReplyWait = 100;
// The store payload: slot, byte count, then the slot's name, the current output names, the three link-mask sets
// and the output-names flag.
constexpr std::size_t kStoreFollowing = 449;
constexpr int kRecallFlagCount = 5;

std::unique_ptr<CDeviceMessage> SlotCommand(std::int32_t command, const std::uint8_t* payload, std::size_t size)
{
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(size), payload);
    // Two of these for different slots are the same size: merged, the first slot's change would never be sent.
    message->SetKeepUnmerged(true);
    return message;
}

template <std::size_t N>
std::uint8_t* PutMasks(std::uint8_t* at, const std::array<std::int32_t, N>& masks)
{
    for (const std::int32_t mask : masks) {
        boost::endian::store_little_s32(at, mask);
        at += 4;
    }
    return at;
}

} // namespace

std::string CZKN52Device::GetPresetName(int slot) const
{
    if (slot < 0 || slot >= kFileSlots)
        return {};
    return m_presetHeaders[std::size_t(slot)].GetName();
}

void CZKN52Device::StorePreset(int slot)
{
    StoreIntoSlot(slot);
}

void CZKN52Device::StoreSelectedPreset()
{
    StoreIntoSlot(m_selectedPreset);
}

void CZKN52Device::StoreIntoSlot(int s)
{
    if (s < 0 || s >= kSlots)
        return;
    const auto at = std::size_t(s);
    PendingAction before = SlotBeforeStore(s, IsPresetValid(s));
    CZKN52PresetHeader& header = m_presetHeaders[at];
    // The slot keeps its name; the rest of the header and the settings are the current ones.
    const auto name = header.name;
    std::array<std::uint8_t, 8 + kStoreFollowing> payload{};
    boost::endian::store_little_s32(payload.data(), s);
    boost::endian::store_little_s32(payload.data() + 4, std::int32_t(kStoreFollowing));
    std::uint8_t* p = std::copy(name.begin(), name.end(), payload.data() + 8);
    for (const auto& field : m_currentHeader.channelNames)
        p = std::copy(field.begin(), field.end(), p);
    p = PutMasks(p, m_currentHeader.linkMasks);
    p = PutMasks(p, m_currentHeader.linkMasksB);
    p = PutMasks(p, m_currentHeader.linkMasksC);
    *p = m_currentHeader.channelNamesFlag;

    // A stored preset keeps the recall flags of the slot it replaces.
    m_currentHeader.recallFlags = IsPresetValid(s) ? header.recallFlags : 0;
    m_presetValid[at] = 1;
    CZKN52Settings& stored = m_presetSettings.Edit(at);
    stored = m_currentSettings;
    header = m_currentHeader;
    // The stored bands are those before the EQ-bypass toggle; the current settings keep the toggle.
    for (int o = 0; o < kOutputs; ++o) {
        if (m_eqBypassState[std::size_t(o)] == 0)
            continue;
        const std::uint32_t bypassed = m_eqBypassedBands[std::size_t(o)];
        for (int b = 0; b < CZKN52Settings::kBands; ++b) {
            CFilterObj& band = stored.Band(o, b);
            band.flags = std::uint8_t((bypassed >> b & 1u) != 0 ? band.flags & ~1u : band.flags | 1u);
        }
    }
    header.name = name;
    QueueSlotChange(NewStorePresetMessage(payload, kStoreReplyWait), std::move(before));
    m_info.currentPreset = std::uint8_t(s + 1);
    RefreshPanelWindow();
}

void CZKN52Device::DeleteSelectedPreset()
{
    const int s = m_selectedPreset;
    if (s < 0 || s >= kSlots)
        return;
    std::array<std::uint8_t, 4> payload{};
    boost::endian::store_little_s32(payload.data(), s);
    PendingAction before = SlotImage(s, s, false);
    // The slot's settings stay as they were; only its flag, name and recall flags say it is empty.
    m_presetValid[std::size_t(s)] = 0;
    CZKN52PresetHeader& header = m_presetHeaders[std::size_t(s)];
    header.SetName("Preset " + std::to_string(s + 1));
    header.recallFlags = 0;
    auto message = SlotCommand(DEVCMD_DELETE_PRESET, payload.data(), payload.size());
    message->SetTimeout(kDeleteReplyWait);
    QueueSlotChange(std::move(message), std::move(before));
    if ((m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetNumberMask) == s + 1)
        m_info.currentPreset = 0;
    if (m_panel)
        NotifyCurrentPresetName();
    RefreshPanelWindow();
}

void CZKN52Device::RenamePreset(int slot, const std::string& name)
{
    if (slot < 0 || slot >= kFileSlots)
        return;
    CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.SetName(name);
    // The renamed slot is the one sent, whatever the list has selected meanwhile.
    std::array<std::uint8_t, 8 + CZKN52PresetHeader::kNameSize> payload{};
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, CZKN52PresetHeader::kNameSize);
    std::copy(header.name.begin(), header.name.end(), payload.begin() + 8);
    QueueLocked(SlotCommand(DEVCMD_RENAME_PRESET, payload.data(), payload.size()));
    if (m_panel && (m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetNumberMask) == slot + 1)
        NotifyCurrentPresetName();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CZKN52Device::SetRecallFlag(int slot, int flag, std::int32_t value)
{
    // The device holds no slot outside 0-99: nothing to tell it.
    if (slot < 0 || slot >= kSlots)
        return;
    std::int32_t& flags = m_presetHeaders[std::size_t(slot)].recallFlags;
    if (slot < kFileSlots && IsPresetValid(slot) && flag >= 0 && flag < kRecallFlagCount) {
        const std::int32_t bit = 1 << flag;
        // For flags 0-3 a ticked box means the part is recalled (the bit clear); bit 4 is plain.
        const bool set = flag == 4 ? value == 1 : value != 1;
        flags = set ? flags | bit : flags & ~bit;
    }
    std::array<std::uint8_t, 8> payload{};
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, flags);
    QueueLocked(SlotCommand(ZKN52_SET_RECALL_FLAGS, payload.data(), payload.size()));
}

void CZKN52Device::ResetCurrentSettings()
{
    {
        std::lock_guard guard(GetMutex());
        SetDefaultSettings(m_currentSettings, m_currentHeader, "Current Settings");
        m_eqBypassState.fill(0);
        m_eqBypassedBands.fill(0);
        for (CGainObj& gain : m_currentSettings.outputGains)
            gain.flags |= 1;
        QueueMessage(BuildBlockMessage(0, kHeaderBlock));
        for (int block = 0; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(0, block));
    }
    // The defaults are no stored preset: none is current.
    m_info.currentPreset = 0;
    InvalidatePanelCurves();
    RefreshPanelWindow();
}
