/*
 * Serialises, sizes and parses the parameter blocks of the current settings or of a stored preset.
 * VisitBlock fixes the order of the processing objects in each of the four parameter blocks.
 * PresetBlockSize, NewPresetMessage and ReadPresetBlock each pass VisitBlock a different visitor,
 * so the byte layout is defined in one place. A preset number of 0 selects the current settings
 * and header, and higher numbers select stored slots one below them. The header block is handled
 * apart from the four parameter blocks, as a fixed-size byte array.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "devices/shared/BlockObjects.h"
#include "devices/shared/DeviceSettingsMessages.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Byte capacity of one written block: PresetBlockSize uses it as a scratch area for each single
// object, and NewPresetMessage uses it as room for a whole block.
constexpr int kBlockBuffer = 1500;

} // namespace

// Walks the blocks of one parameter block in their wire order, telling the visitor whether a filter travels in its
// short form. Writing, reading and sizing all go through here, so they cannot disagree.
template <class Visit>
void CQ5MDevice::VisitBlock(CQ5MSettings& s, int blockId, Visit&& visit) const
{
    // Block 0 and the matrix gains cover only the inputs the model reports, so those blocks vary
    // in size with GetInputCount, while block 3 always walks kMaxOutputs outputs.
    const int inputs = GetInputCount();
    auto outputEq = [&](int o) {
        for (int i = 0; i < inputs; ++i)
            visit(static_cast<CProcObj&>(s.MatrixGain(i, o)), false);
        for (int b = 0; b < CQ5MSettings::kOutputBands; ++b)
            visit(static_cast<CProcObj&>(s.OutputBand(o, b)), false);
        // Only the output pass filters and the input high-pass are visited in the short filter
        // form; every other object is visited with isShort false.
        visit(static_cast<CProcObj&>(s.outputHighPass[std::size_t(o)]), true);
        visit(static_cast<CProcObj&>(s.outputLowPass[std::size_t(o)]), true);
        for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
            visit(static_cast<CProcObj&>(s.OutputDynamicBand(o, b)), false);
    };
    switch (blockId) {
    case 0:
        for (int i = 0; i < inputs; ++i) {
            visit(static_cast<CProcObj&>(s.gains[std::size_t(i)]), false);
            for (int b = 0; b < CQ5MSettings::kInputBands; ++b)
                visit(static_cast<CProcObj&>(s.InputBand(i, b)), false);
            visit(static_cast<CProcObj&>(s.compressors[std::size_t(i)]), false);
            visit(static_cast<CProcObj&>(s.delays[std::size_t(i)]), false);
            visit(static_cast<CProcObj&>(s.inputHighPass[std::size_t(i)]), true);
            for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
                visit(static_cast<CProcObj&>(s.InputDynamicBand(i, b)), false);
        }
        break;
    case 1:
    case 2:
        // Block 1 carries outputs 0 to 3 and block 2 carries outputs 4 to 7. For block 2 the loop
        // runs from (2-1)*4 = 4 while below 2*4 = 8.
        for (int o = (blockId - 1) * 4; o < blockId * 4; ++o)
            outputEq(o);
        break;
    case 3:
        for (int o = 0; o < kMaxOutputs; ++o) {
            // Output gains and delays sit after the input entries in the shared gains and delays
            // arrays, at index inputs + o.
            visit(static_cast<CProcObj&>(s.gains[std::size_t(inputs + o)]), false);
            visit(static_cast<CProcObj&>(s.limiters[std::size_t(o)]), false);
            visit(static_cast<CProcObj&>(s.delays[std::size_t(inputs + o)]), false);
        }
        break;
    // An unknown block id visits nothing, so PresetBlockSize gives 0 for it and ReadPresetBlock
    // rejects it before reaching here.
    default:
        break;
    }
}

int CQ5MDevice::PresetBlockSize(int blockId) const
{
    // Sizing writes into a scratch buffer: the blocks report the bytes they span only by writing.
    std::vector<std::uint8_t> scratch(kBlockBuffer);
    // The size is taken from default settings, so it matches other settings only while each object
    // writes the same number of bytes whatever its values.
    CQ5MSettings settings;
    int size = 0;
    VisitBlock(settings, blockId,
               [&](CProcObj& block, bool isShort) { size += WriteBlockObject(block, isShort, scratch.data()); });
    return size;
}

std::unique_ptr<CDeviceMessage> CQ5MDevice::NewPresetMessage(int preset, int blockId) const
{
    // Valid numbers are 0 for the current settings and 1 to kUsedSlots for stored slots, which are
    // read from index preset - 1.
    if (preset < 0 || preset > kUsedSlots)
        return nullptr;
    // The blocks are only read here; the visitor takes them writable. An unwritten slot stays unwritten.
    auto& settings =
        const_cast<CQ5MSettings&>(preset == 0 ? m_currentSettings : m_presetSettings[std::size_t(preset - 1)]);
    const CQ5MPresetHeader& header = preset == 0 ? m_currentHeader : m_presetHeaders[std::size_t(preset - 1)];

    std::unique_ptr<CDeviceMessage> message;
    if (blockId == kHeaderBlock) {
        std::array<std::uint8_t, CQ5MPresetHeader::kSize> bytes{};
        header.WriteTo(bytes.data());
        message = NewPresetHeaderMessage(preset, bytes);
    } else if (blockId >= 0 && blockId <= 3) {
        std::vector<std::uint8_t> bytes(kBlockBuffer);
        int used = 0;
        // Objects are written back to back, each starting where the previous one ended, and only
        // the used bytes are handed to the message.
        VisitBlock(settings, blockId, [&](CProcObj& block, bool isShort) {
            used += WriteBlockObject(block, isShort, bytes.data() + used);
        });
        message = NewParameterBlockMessage(preset, blockId, std::span(bytes.data(), std::size_t(used)));
    } else {
        return nullptr;
    }
    // Every message built here awaits a reply and is kept unmerged. Its timeout is 500 with a USB
    // handle and 50 without, as BridgeTimeout picks.
    message->SetAwaitReply(true);
    message->SetKeepUnmerged(true);
    message->SetTimeout(BridgeTimeout(500, 50));
    return message;
}

bool CQ5MDevice::ReadPresetBlock(CQ5MSettings& settings, int blockId, const std::uint8_t* data, std::int32_t length,
                                 CMendTally& mended) const
{
    // The length must cover at least the size a default block writes, and extra bytes are ignored.
    // Reading uses the same visitor order as writing, so each object reads back what
    // NewPresetMessage wrote.
    if (blockId < 0 || blockId > 3 || length < PresetBlockSize(blockId))
        return false;
    CBlockObjectReader reader(mended, data);
    VisitBlock(settings, blockId, [&](CProcObj& block, bool isShort) { reader.Read(block, isShort); });
    return true;
}

std::int32_t CQ5MDevice::BridgeTimeout(std::int32_t bridge, std::int32_t network) const
{
    // A non-null USB handle selects the bridge value. For example, BridgeTimeout(2000, 100) gives
    // 2000 with a USB handle and 100 without.
    return m_usbHandle ? bridge : network;
}
