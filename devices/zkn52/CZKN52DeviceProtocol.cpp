// The ZKN52's messages that carry whole settings, the session start and the preset recall.
#include "devices/zkn52/CZKN52Device.h"

#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "foundation/Messages.h"

#include <array>
#include <mutex>
#include <span>

namespace {

constexpr std::int32_t kBlockReplyWait = 100;
constexpr std::int32_t kRecallReplyWait = 200;

std::unique_ptr<CDeviceMessage> Request(std::int32_t command, std::int32_t value, bool keepUnmerged = false)
{
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
    message->SetKeepUnmerged(keepUnmerged);
    // The family's own requests that only ask: a further answer to one is no news of the device.
    if (command == ZKN52_GET_SETTINGS_BLOCK || command == ZKN52_GET_GPIO_CONFIG || command == ZKN52_GET_INPUT_NAMES)
        message->MarkRead();
    return message;
}

} // namespace

std::unique_ptr<CDeviceMessage> CZKN52Device::BuildBlockMessage(int preset, int block)
{
    if (preset < 0 || preset > kFileSlots)
        return nullptr;
    std::unique_ptr<CDeviceMessage> message;
    if (block == kHeaderBlock) {
        const CZKN52PresetHeader& header = preset == 0 ? m_currentHeader : m_presetHeaders[std::size_t(preset - 1)];
        std::array<std::uint8_t, CZKN52PresetHeader::kSize> bytes{};
        header.WriteTo(bytes.data());
        message = NewPresetHeaderMessage(preset, bytes);
    } else if (block >= 0 && block < kBlocks) {
        const CZKN52Settings& settings = preset == 0 ? m_currentSettings : m_presetSettings[std::size_t(preset - 1)];
        std::array<std::uint8_t, zkn52::kBlockCapacity> bytes{};
        const int used = zkn52::WriteBlock(settings, block, bytes.data());
        message = NewParameterBlockMessage(preset, block, std::span(bytes.data(), std::size_t(used)));
    } else {
        return nullptr;
    }
    message->SetAwaitReply(true);
    message->SetKeepUnmerged(true);
    message->SetTimeout(kBlockReplyWait);
    return message;
}

void CZKN52Device::OnSessionStart(int connectMode)
{
    std::lock_guard guard(GetMutex());
    const bool namesInputs = m_info.firmwareVersion > kLastFirmwareWithoutInputNames;
    if (connectMode == 0) {
        QueueMessage(Request(DEVCMD_GET_INFO, 0));
        QueueCurrentSettingsRead();
        QueueMessage(Request(ZKN52_GET_GPIO_CONFIG, 0));
        QueueMessage(Request(DEVCMD_GET_PRESET_LIST, 0));
    } else {
        QueueMessage(NewDeviceNameMessage(GetName()));
        QueueMessage(BuildBlockMessage(0, kHeaderBlock));
        for (int block = 0; block < kBlocks; ++block)
            QueueMessage(BuildBlockMessage(0, block));
        QueueMessage(Request(DEVCMD_GET_INFO, 0));
        QueueMessage(Request(ZKN52_SETTINGS_SENT, 0));
        for (int slot = 0; slot < kFileSlots; ++slot) {
            if (m_presetValid[std::size_t(slot)] != 1)
                continue;
            QueueMessage(BuildBlockMessage(slot + 1, kHeaderBlock));
            for (int block = 0; block < kBlocks; ++block)
                QueueMessage(BuildBlockMessage(slot + 1, block));
        }
    }
    if (namesInputs) {
        QueueMessage(Request(ZKN52_GET_INPUT_NAMES, 0, true));
        QueueMessage(Request(ZKN52_GET_INPUT_NAMES, 1, true));
    }
}

void CZKN52Device::QueueCurrentSettingsRead()
{
    QueueMessage(Request(DEVCMD_GET_PRESET_HEADER, 0));
    for (int block = 0; block < kBlocks; ++block)
        QueueMessage(Request(ZKN52_GET_SETTINGS_BLOCK, block, true));
}

void CZKN52Device::ReadCurrentSettingsAgain()
{
    // The outputs' reports the device's own change asks for leave out the input gains and the matrix, which a
    // recall or a block the program could not apply again may have changed as well. The current-preset byte lives
    // in the information record, not in the header: a recall the program could not apply again moved it too.
    std::lock_guard guard(GetMutex());
    QueueMessage(Request(DEVCMD_GET_INFO, 0));
    QueueCurrentSettingsRead();
}

void CZKN52Device::ReadAfterSettingsNotice()
{
    QueueReportsRead(PresetSlots());
}

void CZKN52Device::RecallPreset(int slot)
{
    if (!IsPresetValid(slot))
        return;
    auto recall = Request(DEVCMD_RECALL_PRESET, slot);
    recall->SetTimeout(kRecallReplyWait);
    QueueLocked(std::move(recall));
    // Applied now, as the device applies it: its confirmation applies nothing, so that what is sent after the
    // recall stands.
    ApplyRecalledSlot(slot);
}

void CZKN52Device::ApplyPresetLocally(int slot)
{
    if (!IsPresetValid(slot))
        return;
    // The device mutes its outputs while it recalls unless the preset says otherwise; they stay muted.
    if (CopyRecalledSlot(slot))
        for (CGainObj& gain : m_currentSettings.outputGains)
            gain.flags |= 1;
    // The bands the EQ-bypass toggle bypassed were replaced: a later store must not switch the recalled ones on.
    m_eqBypassState.fill(0);
    m_eqBypassedBands.fill(0);
    InvalidatePanelCurves();
    RefreshPanelWindow();
}

bool CZKN52Device::CopyRecalledSlot(int slot)
{
    const CZKN52Settings& preset = m_presetSettings[std::size_t(slot)];
    const CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    const std::int32_t flags = header.recallFlags;
    CZKN52Settings& current = m_currentSettings;
    if ((flags & CZKN52PresetHeader::kKeepMatrix) == 0) {
        current.matrix = preset.matrix;
        current.inputGains = preset.inputGains;
    }
    if ((flags & CZKN52PresetHeader::kKeepOutputs) == 0) {
        current.outputGains = preset.outputGains;
        current.offsetGains = preset.offsetGains;
        current.delays = preset.delays;
        current.limiters = preset.limiters;
        current.eqBands = preset.eqBands;
        current.highPass = preset.highPass;
        current.lowPass = preset.lowPass;
    }
    m_currentHeader.CopyForRecall(header, flags);
    m_info.currentPreset = std::uint8_t(slot + 1);
    return (flags & CZKN52PresetHeader::kNoMuteOnRecall) == 0;
}
