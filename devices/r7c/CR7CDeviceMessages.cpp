/*
 * Builds the outgoing R7C messages. Each New...Message method reads a preset's settings, locks,
 * header or the device's module slots and source sets. It serialises them into a byte payload and
 * wraps that in a CDeviceMessage that awaits a reply, with a timeout picked by whether a USB
 * handle exists. Most payloads begin with a 12-byte {index, preset, length} head kept by
 * HeadedPayload, whose Take fills in the length last. The routing-map methods edit
 * m_header.routingMap in place, then queue a preset-0 header message while holding the device
 * mutex.
 */
#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "devices/shared/DeviceSettingsMessages.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace block_bytes;

namespace {

// Payloads are assembled in a buffer of this size; no message of the family is longer.
constexpr std::size_t kMaxPayload = 1500;
// Three 4-byte fields: the first index at offset 0, the preset at 4 and the payload length at 8.
constexpr std::size_t kHeadSize = 12;
// Marks a free routing-map entry, and is what FindRoutingPosition returns when the slot is absent.
constexpr std::uint8_t kEmptyPlace = 0xFF;

// A module slot's text field: the text cut to the field less one, a NUL, then '0' up to the field's end.
void PutModuleText(std::uint8_t* field, std::size_t size, const std::string& text)
{
    // Needs size of at least 1. For "ab" in a 12-byte field: 'a','b', NUL, then nine '0' bytes. A
    // 70-character text in a 64-byte field keeps 63 characters, puts the NUL last and fills
    // nothing.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
    std::fill(field + length + 1, field + size, std::uint8_t('0'));
}

// Buffer of a headed payload: {first, preset, bytes that follow} and room for the blocks.
class HeadedPayload {
public:
    // The buffer starts zeroed, so the length field at offset 8 stays 0 until Take. Writing begins
    // just past the head.
    HeadedPayload(std::int32_t first, std::int32_t preset) : m_bytes(kMaxPayload, 0)
    {
        SetInt(m_bytes.data(), first);
        SetInt(m_bytes.data() + 4, preset);
        m_size = kHeadSize;
    }
    // Callers write at this position and then Advance by the bytes they wrote.
    std::uint8_t* At() { return m_bytes.data() + m_size; }
    void Advance(int bytes) { m_size += std::size_t(bytes); }
    template <typename ProcBlock>
    void Block(const ProcBlock& block)
    {
        // WriteBlock's return value is the number of bytes it wrote, which moves the position past
        // the block.
        Advance(block.WriteBlock(At()));
    }
    void Int(std::int32_t value)
    {
        SetInt(At(), value);
        Advance(4);
    }
    void Short(std::int32_t value)
    {
        // Low byte first, keeping only 16 bits: -3 becomes 0xFD 0xFF.
        At()[0] = std::uint8_t(std::uint32_t(value));
        At()[1] = std::uint8_t(std::uint32_t(value) >> 8);
        Advance(2);
    }
    std::vector<std::uint8_t> Take()
    {
        // The length counts only bytes after the head: three Int calls leave m_size at 24, so 12
        // is stored. The buffer is then cut to m_size and moved out, so Take is called once.
        SetInt(m_bytes.data() + 8, std::int32_t(m_size - kHeadSize));
        m_bytes.resize(m_size);
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_size = 0;
};

} // namespace

std::int32_t CR7CDevice::Wait(std::int32_t usb, std::int32_t network) const
{
    // Chooses the USB timeout when a USB handle is open, otherwise the network one.
    return GetUsbHandle() != nullptr ? usb : network;
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewMessage(std::int32_t command, std::vector<std::uint8_t> payload,
                                                       std::int32_t usbWait, std::int32_t networkWait,
                                                       bool keepUnmerged)
{
    auto message =
        std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    // Each message built here waits for a reply; keepUnmerged is passed through unchanged.
    message->SetAwaitReply(true);
    message->SetKeepUnmerged(keepUnmerged);
    message->SetTimeout(Wait(usbWait, networkWait));
    return message;
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewPresetInfoMessage(int preset)
{
    const CR7CPresetHeader* header = HeaderOfPreset(preset);
    // A preset without a header gives no message.
    if (!header)
        return nullptr;
    std::array<std::uint8_t, CR7CPresetHeader::kSize> image{};
    header->WriteTo(image.data());
    auto message = NewPresetHeaderMessage(preset, image);
    message->SetAwaitReply(true);
    // The header message gets the same reply wait and timeouts as the channel-block message.
    message->SetTimeout(Wait(150, 60));
    return message;
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewPresetNumberMessage(int preset)
{
    std::vector<std::uint8_t> payload(4, 0);
    SetInt(payload.data(), preset);
    // The payload has no head, only the 4-byte preset number.
    return NewMessage(kCmdPresetNumber, std::move(payload), 30, 50);
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewChannelBlockMessage(int channel, int preset)
{
    const CR7CSettings* settings = ReadSettingsOfPreset(preset);
    if (!settings)
        return nullptr;
    HeadedPayload p(channel, preset);
    // Indices below kInputs are inputs and the rest up to kChannels are outputs. Any other channel
    // still sends a message, with only the head and a length of 0.
    if (channel >= 0 && channel < kInputs) {
        const CR7CInputChannel& in = settings->inputs[std::size_t(channel)];
        p.Block(in.gain);
        p.Block(in.delay);
        for (const CFilterDynObj& band : in.bands)
            p.Block(band);
        // The crossover filters use their short block form rather than WriteBlock.
        p.Advance(in.highPass.WriteShortBlock(p.At()));
        p.Block(in.compressor);
        for (const CDEQObj& band : in.dynamicBands)
            p.Block(band);
        // Gain and select are interleaved per source, not written as two runs.
        for (int i = 0; i < CR7CInputChannel::kSources; ++i) {
            p.Block(in.sourceGains[std::size_t(i)]);
            p.Block(in.sourceSelects[std::size_t(i)]);
        }
    } else if (channel >= kInputs && channel < kChannels) {
        const CR7COutputChannel& out = settings->outputs[std::size_t(channel - kInputs)];
        p.Block(out.gain);
        p.Block(out.delay);
        for (const CFilterDynObj& band : out.bands)
            p.Block(band);
        p.Advance(out.highPass.WriteShortBlock(p.At()));
        p.Advance(out.lowPass.WriteShortBlock(p.At()));
        p.Block(out.limiter);
        for (int i = 0; i < CR7COutputChannel::kSources; ++i) {
            p.Block(out.sourceGains[std::size_t(i)]);
            p.Block(out.sourceSelects[std::size_t(i)]);
        }
    }
    return NewMessage(kCmdChannelBlocks, p.Take(), 150, 60);
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewOutputLocksMessage(int channel, int preset)
{
    const CR7COutputLocks* all = ReadLocksOfPreset(preset);
    // Only output channels carry locks; the locks array is indexed from the first output.
    if (!all || channel < kInputs || channel >= kChannels)
        return nullptr;
    const CR7COutputLocks& locks = all[channel - kInputs];
    HeadedPayload p(channel, preset);
    // Gain limits go as two 2-byte values then flags; delay and both crossover filters go as three
    // 4-byte values each through the lambda.
    p.Short(locks.gain.minimum);
    p.Short(locks.gain.maximum);
    p.Int(std::int32_t(locks.gain.flags));
    auto limits = [&p](std::int32_t minimum, std::int32_t maximum, std::uint32_t flags) {
        p.Int(minimum);
        p.Int(maximum);
        p.Int(std::int32_t(flags));
    };
    limits(locks.delay.minimum, locks.delay.maximum, locks.delay.flags);
    limits(locks.highPass.minimum, locks.highPass.maximum, locks.highPass.flags);
    limits(locks.lowPass.minimum, locks.lowPass.maximum, locks.lowPass.flags);
    // The limiter's second-section thresholds come before the first section's.
    p.Short(locks.limiter.threshold2Minimum);
    p.Short(locks.limiter.threshold2Maximum);
    p.Short(locks.limiter.threshold1Minimum);
    p.Short(locks.limiter.threshold1Maximum);
    p.Int(std::int32_t(locks.limiter.flags));
    // One record per band in use, in band-number order; a number no band carries has no record to send.
    std::vector<const CFilterDynObjLock*> bands;
    // Example: with 3 bands where number 1 has no slot, records are sent for numbers 0 and 2 only,
    // and the count written below is 2.
    const int count = GetOutputEQBandCount(channel, preset);
    for (int number = 0; number < count; ++number) {
        const int slot = FindBandSlot(channel, number, preset);
        if (slot != kNoBand)
            bands.push_back(&locks.bands[std::size_t(slot)]);
    }
    // The count comes before the records, each 24 bytes: two 2-byte gains and five 4-byte values.
    p.Int(std::int32_t(bands.size()));
    for (const CFilterDynObjLock* band : bands) {
        p.Short(band->gainMinimum);
        p.Short(band->gainMaximum);
        p.Int(band->qMinimum);
        p.Int(band->qMaximum);
        p.Int(band->frequencyMinimum);
        p.Int(band->frequencyMaximum);
        p.Int(std::int32_t(band->flags));
    }
    return NewMessage(kCmdOutputLocks, p.Take(), 350, 150);
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewSourceTripletMessage(int input, int preset)
{
    const CR7CSettings* settings = ReadSettingsOfPreset(preset);
    if (!settings || input < 0 || input >= kInputs)
        return nullptr;
    HeadedPayload p(input, preset);
    for (const CSourceSelectObj& entry : settings->triplets[std::size_t(input)].entries)
        p.Block(entry);
    return NewMessage(kCmdSourceTriplet, p.Take(), 150, 60);
}

// The preset argument is unused. This payload has a two-field head, {0, length}, and is sized for
// 32 source blocks; sets A, B and C are written back to back.
std::unique_ptr<CDeviceMessage> CR7CDevice::NewSourceSetsMessage(int)
{
    std::vector<std::uint8_t> payload(8 + 32 * CSourceSelectObj::kBlockSize, 0);
    SetInt(payload.data(), 0);
    SetInt(payload.data() + 4, std::int32_t(payload.size() - 8));
    std::uint8_t* at = payload.data() + 8;
    for (const CSourceSelectObj& e : m_sourceSets.setA)
        at += e.WriteBlock(at);
    for (const CSourceSelectObj& e : m_sourceSets.setB)
        at += e.WriteBlock(at);
    for (const CSourceSelectObj& e : m_sourceSets.setC)
        at += e.WriteBlock(at);
    return NewMessage(kCmdSourceSets, std::move(payload), 150, 60);
}

std::unique_ptr<CDeviceMessage> CR7CDevice::NewModuleSlotMessage(int slot, int preset)
{
    if (slot < 0 || slot >= kModuleSlots)
        return nullptr;
    const CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    HeadedPayload p(slot, preset);
    // From here, offsets are absolute within the buffer. A 16-byte identifier is at 12 and texts
    // at 28, 92, 156 (12 bytes per channel) and 228. The channel count byte is at 484, valueD at
    // 488, a 32-byte field at 492 and 6 channel bytes at 524. Gap bytes stay zero from the
    // buffer's start.
    std::uint8_t* base = p.At() - kHeadSize;
    std::memcpy(base + 12, module.identifier.Value().data, 16);
    PutModuleText(base + 28, 64, module.firstText);
    PutModuleText(base + 92, 64, module.displayName);
    for (int c = 0; c < CLibraryModule::kMaxChannels; ++c)
        PutModuleText(base + 156 + 12 * c, 12, module.channelNames[std::size_t(c)]);
    PutModuleText(base + 228, 256, module.thirdText);
    base[484] = std::uint8_t(module.channelCount);
    SetInt(base + 488, module.valueD);
    PutModuleText(base + 492, 32, module.password);
    std::memcpy(base + 524, module.channelBytes.data(), 6);
    // Moves the write position to 532 so gain and delay follow the fixed part.
    p.Advance(532 - int(kHeadSize));
    p.Block(module.gain);
    p.Block(module.delay);
    return NewMessage(kCmdModuleSlot, p.Take(), 250, 200);
}

void CR7CDevice::SendRoutingBlock()
{
    // Layout: the value 105 (the bytes after it) at 0, 104 name bytes at 4 to 107, and the routing
    // mode at 108.
    std::vector<std::uint8_t> payload(109, 0);
    SetInt(payload.data(), 105);
    std::uint8_t image[CR7CPresetHeader::kSize];
    m_header.WriteTo(image);
    // The device takes only the first 104 bytes of the channel names.
    std::memcpy(payload.data() + 4, image + CR7CPresetHeader::kNameSize, 104);
    payload[108] = m_header.routingMode;
    // The message is built and queued while the device mutex is held.
    std::lock_guard lock(GetMutex());
    // keepUnmerged is false here, unlike the default the other builders use.
    QueueMessage(NewMessage(kCmdRoutingBlock, std::move(payload), 100, 50, false));
}

// ---- output routing map ----

int CR7CDevice::FindRoutingPosition(int slot) const
{
    // Linear search returning the first match. Both sides are compared as signed bytes.
    for (std::size_t k = 0; k < m_header.routingMap.size(); ++k)
        if (std::int8_t(m_header.routingMap[k]) == std::int8_t(slot))
            return int(k);
    return kEmptyPlace;
}

void CR7CDevice::AddToRoutingMap(int slot)
{
    auto& map = m_header.routingMap;
    // Takes the first free entry. When the map is full the slot is not added, but the header
    // message is still queued.
    const auto place = std::find(map.begin(), map.end(), kEmptyPlace);
    if (place != map.end())
        *place = std::uint8_t(slot);
    std::lock_guard lock(GetMutex());
    QueueMessage(NewPresetInfoMessage(0));
}

void CR7CDevice::RemoveFromRoutingMap(int slot)
{
    auto& map = m_header.routingMap;
    const int position = FindRoutingPosition(slot);
    if (position != kEmptyPlace) {
        // Shifts later entries left and frees the last one, so used entries stay contiguous:
        // removing 5 from {3,5,7,FF} gives {3,7,FF,FF}.
        std::copy(map.begin() + position + 1, map.end(), map.begin() + position);
        map.back() = kEmptyPlace;
    }
    std::lock_guard lock(GetMutex());
    QueueMessage(NewPresetInfoMessage(0));
}
