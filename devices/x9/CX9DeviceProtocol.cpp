// The X9's messages that carry whole presets, the session start and the link masks.
#include "devices/x9/CX9Device.h"

#include "core/IDevicePanel.h"
#include "devices/shared/BlockObjects.h"
#include "devices/shared/ChannelBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "foundation/Messages.h"

#include <boost/endian/conversion.hpp>

#include <array>
#include <span>
#include <vector>

namespace {

// Builds and queues the X9's whole-preset messages, the session-start sequence and link-mask
// changes. BuildPresetMessage turns the current settings (preset 0) or a stored slot into a header
// message or one of two parameter-block messages, and ReadPresetBlock parses a block back; both
// walk the blocks through VisitBlock, so the byte order matches. OnSessionStart queues either a
// write of the document's state to the device or a series of read requests, depending on the
// connect mode. SetLinkMasks stores and sends new masks, copies each group's source channel over
// the other members, then resends both blocks of the current settings. Every QueueMessage call
// here runs with GetMutex held.
constexpr int kBlockBuffer = 1500;
constexpr std::int32_t DEVCMD_SETTINGS_WRITTEN = 124;
constexpr std::int32_t kPresetMessageTimeout = 100;

} // namespace

// A device-level message: index -1 and sub-index 0, unlike the per-channel requests that carry a
// channel index.
std::unique_ptr<CDeviceMessage> CX9Device::Request(std::int32_t command, std::int32_t value) const
{
    return std::make_unique<CDeviceMessage>(-1, 0, command, value, true);
}

void CX9Device::QueueLocked(std::unique_ptr<CDeviceMessage> message)
{
    // A null message, such as BuildPresetMessage's answer to a bad preset or kind, is dropped
    // before the lock is taken.
    if (!message)
        return;
    std::lock_guard guard(GetMutex());
    QueueMessage(std::move(message));
}

// Walks the blocks of one parameter block in their wire order, telling the visitor whether a filter travels in its
// short form. Writing, reading and sizing all go through here, so they cannot disagree. Block 1 always holds four
// output slots, whatever the model.
template <class Visit>
void CX9Device::VisitBlock(CX9Settings& s, int blockId, Visit&& visit) const
{
    constexpr int inputs = 2; // every model; the blocks' layout fixes it
    // Any block id other than 0 or 1 visits nothing, so the caller writes or reads zero bytes.
    if (blockId == 0) {
        for (int i = 0; i < inputs; ++i) {
            visit(static_cast<CProcObj&>(s.gains[std::size_t(i)]), false);
            for (int b = 0; b < CX9Settings::kInputBands; ++b)
                visit(static_cast<CProcObj&>(s.InputBand(i, b)), false);
            visit(static_cast<CProcObj&>(s.inputFilters[std::size_t(i)]), true);
            visit(static_cast<CProcObj&>(s.compressors[std::size_t(i)]), false);
            for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
                visit(static_cast<CProcObj&>(s.InputDynamicBand(i, b)), false);
            visit(static_cast<CProcObj&>(s.delays[std::size_t(i)]), false);
        }
    } else if (blockId == 1) {
        for (int k = 0; k < CX9Settings::kOutputSlots; ++k) {
            // The gains and delays arrays hold the inputs first, then the outputs, so output slot
            // k is at index inputs + k.
            visit(static_cast<CProcObj&>(s.gains[std::size_t(inputs + k)]), false);
            for (int j = 0; j < inputs; ++j)
                visit(static_cast<CProcObj&>(s.MatrixGain(j, k)), false);
            for (int b = 0; b < CX9Settings::kOutputBands; ++b)
                visit(static_cast<CProcObj&>(s.OutputBand(k, b)), false);
            visit(static_cast<CProcObj&>(s.outputHighPass[std::size_t(k)]), true);
            visit(static_cast<CProcObj&>(s.outputLowPass[std::size_t(k)]), true);
            for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
                visit(static_cast<CProcObj&>(s.OutputDynamicBand(k, b)), false);
            visit(static_cast<CProcObj&>(s.limiters[std::size_t(k)]), false);
            visit(static_cast<CProcObj&>(s.delays[std::size_t(inputs + k)]), false);
        }
    }
}

std::unique_ptr<CDeviceMessage> CX9Device::BuildPresetMessage(int preset, int kind) const
{
    // Preset 0 is the current settings; presets 1 to kProtocolSlots are stored slots, at index
    // preset - 1.
    if (preset < 0 || preset > kProtocolSlots)
        return nullptr;
    // VisitBlock takes the settings by non-const reference, because reading a block fills the same
    // objects; writing only reads them.
    auto& self = const_cast<CX9Device&>(*this);
    CX9Settings& settings = preset == 0 ? self.m_currentSettings : self.EditSlotSettings(preset - 1);
    const CX9PresetHeader& header = preset == 0 ? m_currentHeader : m_presetHeaders[std::size_t(preset - 1)];

    std::unique_ptr<CDeviceMessage> message;
    if (kind == kHeaderKind) {
        std::array<std::uint8_t, CX9PresetHeader::kSize> bytes{};
        header.WriteTo(bytes.data());
        message = NewPresetHeaderMessage(preset, bytes);
    } else if (kind == 0 || kind == 1) {
        std::vector<std::uint8_t> bytes(kBlockBuffer);
        int used = 0;
        // used is the running offset: each object is written at the end of the previous one, and
        // the message carries only those used bytes of the buffer.
        VisitBlock(settings, kind, [&](CProcObj& block, bool isShort) {
            used += WriteBlockObject(block, isShort, bytes.data() + used);
        });
        message = NewParameterBlockMessage(preset, kind, std::span(bytes.data(), std::size_t(used)));
    } else {
        return nullptr;
    }
    message->SetAwaitReply(true);
    message->SetKeepUnmerged(true);
    message->SetTimeout(kPresetMessageTimeout);
    return message;
}

bool CX9Device::ReadPresetBlock(CX9Settings& settings, int blockId, const std::uint8_t* data, std::int32_t length,
                                CMendTally& mended) const
{
    // The length must cover the whole block layout; a shorter frame returns false before any
    // object is read, so the settings stay untouched.
    if ((blockId != 0 && blockId != 1) || length < (blockId == 0 ? kInputBlockSize : kOutputBlockSize))
        return false;
    CBlockObjectReader reader(mended, data);
    VisitBlock(settings, blockId, [&](CProcObj& block, bool isShort) { reader.Read(block, isShort); });
    return true;
}

void CX9Device::OnSessionStart(int connectMode)
{
    // The mutex is held for the whole sequence, so no other message is queued between its steps.
    std::lock_guard guard(GetMutex());
    QueueMessage(Request(DEVCMD_GET_INFO, 0));
    // A non-zero connect mode writes the document's state to the device: the current header, both
    // blocks, the settings-written command, then each stored slot.
    if (connectMode != 0) {
        // The current header is not asked for: its answer would replace the document's header that is about to
        // be sent, and the program would show names and links the device no longer holds.
        QueueMessage(BuildPresetMessage(0, kHeaderKind));
        QueueMessage(BuildPresetMessage(0, 0));
        QueueMessage(BuildPresetMessage(0, 1));
        QueueMessage(Request(DEVCMD_SETTINGS_WRITTEN, 0));
        for (int slot = 0; slot < kProtocolSlots; ++slot) {
            // Only slots whose flag is exactly 1 are sent; any other value skips the slot.
            if (m_presetValid[std::size_t(slot)] != 1)
                continue;
            // Layout: slot index as a little-endian word, the name size as a second word, then the
            // name bytes. For slot 2 the payload starts 02 00 00 00.
            std::uint8_t payload[8 + CX9PresetHeader::kNameSize];
            boost::endian::store_little_s32(payload, slot);
            boost::endian::store_little_s32(payload + 4, CX9PresetHeader::kNameSize);
            const auto& name = m_presetHeaders[std::size_t(slot)].name;
            std::copy(name.begin(), name.end(), payload + 8);
            auto rename =
                std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_RENAME_PRESET, std::int32_t(sizeof payload), payload);
            rename->SetKeepUnmerged(true);
            rename->SetTimeout(30);
            QueueMessage(std::move(rename));
            QueueMessage(BuildPresetMessage(slot + 1, 0));
            QueueMessage(BuildPresetMessage(slot + 1, 1));
        }
        return;
    }
    // Otherwise the settings are read from the device: the current header, each channel's info
    // (sub-index -1) and the preset list.
    QueueMessage(Request(DEVCMD_GET_PRESET_HEADER, 0));
    for (int channel = 0; channel < GetChannelCount(); ++channel) {
        auto request = std::make_unique<CDeviceMessage>(channel, -1, DEVCMD_GET_INFO, 0, true);
        request->SetTimeout(30);
        QueueMessage(std::move(request));
    }
    QueueMessage(Request(DEVCMD_GET_PRESET_LIST, 0));
}

void CX9Device::SetLinkMasks(const std::array<std::uint8_t, 8>& masks)
{
    m_currentHeader.linkMasks = masks;
    // Masks 0 to 3 are the inputs', 4 to 7 the outputs'; all eight are sent in one message.
    auto links = std::make_unique<CDeviceMessage>(-1, 0, DEVCMD_SET_LINKS, 8, masks.data());
    links->SetTimeout(50);
    QueueLocked(std::move(links));
    // The lowest channel of every group is its source: its settings replace those of the other members.
    auto copyGroups = [this, &masks](int firstMask, int count, int firstChannel) {
        for (int c = 0; c < count; ++c) {
            const std::uint8_t mask = masks[std::size_t(firstMask + c)];
            // higher keeps the group's members above channel c; lowest is true when no member lies
            // below c. With mask 0b1010 and c = 1, higher is 0b1000 and lowest is true, so channel
            // 1 is copied onto channel 3.
            const std::uint8_t higher = std::uint8_t(mask & ~((2u << c) - 1));
            const bool lowest = (mask & ((1u << c) - 1)) == 0;
            // A channel with a lower member is not its group's source, and the last channel has no
            // higher one to copy onto.
            if (higher == 0 || !lowest || c == count - 1)
                continue;
            for (int j = c + 1; j < count; ++j)
                if (higher >> j & 1)
                    CopyChannel(firstChannel + c, firstChannel + j);
        }
    };
    copyGroups(0, GetInputCount(), 0);
    // The output masks start at index 4, and output channels are numbered after the inputs.
    copyGroups(4, GetOutputCount(), GetInputCount());
    {
        // The copies changed the current settings, so both of its blocks are sent again after the
        // links message.
        std::lock_guard guard(GetMutex());
        QueueMessage(BuildPresetMessage(0, 0));
        QueueMessage(BuildPresetMessage(0, 1));
    }
    if (m_panel) {
        m_panel->ShowPage(m_panel->GetCurrentPage());
        InvalidatePanelCurves();
        RepaintPanel();
    }
}

void CX9Device::CopyChannel(int a, int b)
{
    channel_blocks::CopyChannel(m_currentSettings, a, b, GetInputCount(), GetChannelCount());
}
