// FIR configuration of the R7A device: the coefficient chunks, names and configuration messages, in the order the
// device takes them (chunks, names, then the configuration that places them), and the current FIR state.

#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <boost/endian/conversion.hpp>

#include <mutex>

using namespace r7a;

namespace {

// The first firmware that takes a FIR configuration.
constexpr std::int32_t kFirstFirmwareWithFir = 100170;
// Timeout used for every FIR configuration message: when setting, when turning off, and when
// replaying a preset's configuration.
constexpr std::int32_t kConfigTimeout = 250;

// The message length comes from the payload. SetKeepUnmerged keeps each chunk as its own queue
// entry.
std::unique_ptr<CDeviceMessage> NewFirMessage(std::int32_t command, const std::vector<std::uint8_t>& payload,
                                              std::int32_t timeout)
{
    auto message =
        std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(payload.size()), payload.data());
    message->SetTimeout(timeout);
    // Chunks and configurations of one kind share their header: none may replace another while it waits.
    message->SetKeepUnmerged(true);
    return message;
}

bool IsOnlineNow(const IFamilyHost* core)
{
    return core != nullptr && core->IsOnline();
}

} // namespace

// The coefficients are stored flat. Channel c's row starts at c * kFirMaxTaps and spans
// kFirMaxTaps values.
r7a::FirRows CR7ADevice::CurrentFirRows() const
{
    FirRows rows{};
    for (int c = 0; c < kFirChannels; ++c)
        std::copy_n(m_settings.firCoefficients.begin() + c * kFirMaxTaps, kFirMaxTaps, rows[std::size_t(c)].begin());
    return rows;
}

r7a::FirNames CR7ADevice::CurrentFirNames() const
{
    FirNames names;
    for (int c = 0; c < kFirChannels; ++c)
        names[std::size_t(c)] = m_settings.firNames[std::size_t(c)].GetStdString();
    return names;
}

// Queues, in order, the coefficient chunks of each channel enabled in channelMask, then one names
// message, then the configuration. The chunk counter runs on across channels. Example: two enabled
// channels with taps equal to twice kFirTapsPerChunk give chunks 0 to 3 and a return value of 5.
// Only whole chunks are sent, and a mode with no taps sends none and returns 1.
int CR7ADevice::QueueFirMessages(std::uint8_t mode, std::uint8_t channelMask, const FirRows& coefficients,
                                 std::int32_t flags, const FirDelays& delays, const FirNames& names, int preset)
{
    // A USB connection gets longer timeouts: 100 instead of 30 per chunk, and 300 instead of 70
    // for the names.
    const bool bridge = GetUsbHandle() != nullptr;
    const int taps = GetFIRTapCount(mode);
    int chunk = 0;
    for (int c = 0; c < kFirChannels && taps > 0; ++c) {
        if ((channelMask & (1u << c)) == 0)
            continue;
        for (int part = 0; part < taps / kFirTapsPerChunk; ++part, ++chunk) {
            // Chunk layout, all little-endian 32-bit: the preset at byte 0, the running chunk
            // index at byte 4, then kFirTapsPerChunk taps from byte 8. Any remaining bytes stay
            // zero.
            std::vector<std::uint8_t> payload(std::size_t(kFirCoefficientsSize), 0);
            boost::endian::store_little_s32(payload.data(), preset);
            boost::endian::store_little_s32(payload.data() + 4, chunk);
            for (int t = 0; t < kFirTapsPerChunk; ++t)
                boost::endian::store_little_s32(payload.data() + 8 + 4 * t,
                                                coefficients[std::size_t(c)][std::size_t(part * kFirTapsPerChunk + t)]);
            QueueMessage(NewFirMessage(kFirCoefficientsCommand, payload, bridge ? 100 : 30));
        }
    }

    // The preset comes first, then one fixed-width name field per channel, including channels the
    // mask leaves out.
    std::vector<std::uint8_t> namePayload(std::size_t(kFirNamesPayloadSize), 0);
    boost::endian::store_little_s32(namePayload.data(), preset);
    for (int c = 0; c < kFirChannels; ++c)
        WriteFixedText(namePayload.data() + 4 + c * kFirNameField, kFirNameField, names[std::size_t(c)]);
    QueueMessage(NewFirMessage(kFirNamesCommand, namePayload, bridge ? 300 : 70));

    // Configuration layout: the preset in 32 bits, the mode byte at 4, the channel mask at 5, the
    // flags in 32 bits at 6, then one 16-bit delay per channel from byte 10.
    std::vector<std::uint8_t> config(std::size_t(kFirConfigSize), 0);
    boost::endian::store_little_s32(config.data(), preset);
    config[4] = mode;
    config[5] = channelMask;
    boost::endian::store_little_s32(config.data() + 6, flags);
    for (int c = 0; c < kFirChannels; ++c)
        boost::endian::store_little_s16(config.data() + 10 + 2 * c, delays[std::size_t(c)]);
    QueueMessage(NewFirMessage(kSetFirConfigCommand, config, kConfigTimeout));
    return chunk + 1;
}

void CR7ADevice::SendFIRConfig(std::uint8_t mode, std::uint8_t channelMask, const FirRows& coefficients,
                               std::int32_t flags, const FirDelays& delays, const FirNames& names, int preset)
{
    // Offline the configuration is kept for the next session, which sends it; online the device's firmware
    // decides whether it can take one.
    const bool online = IsOnlineNow(m_core);
    if (online) {
        // When online with older firmware, the method returns before anything is stored, even for
        // preset 0.
        if (m_info.firmwareVersion < kFirstFirmwareWithFir)
            return;
        std::lock_guard lock(GetMutex());
        QueueFirMessages(mode, channelMask, coefficients, flags, delays, names, preset);
    }
    // Only preset 0, the current settings, is kept locally. Stored presets are changed on the
    // device alone.
    if (preset != 0)
        return;
    m_header.firMode = mode;
    m_header.firChannelMask = channelMask;
    m_header.firParameter = flags;
    std::copy(delays.begin(), delays.end(), m_header.firValues.begin());
    for (int c = 0; c < kFirChannels; ++c) {
        const bool on = (channelMask & (1u << c)) != 0;
        auto row = m_settings.firCoefficients.begin() + c * kFirMaxTaps;
        // A disabled channel has its row zeroed and its name cleared, so the local copy matches
        // what the mask enables.
        if (on)
            std::copy(coefficients[std::size_t(c)].begin(), coefficients[std::size_t(c)].end(), row);
        else
            std::fill_n(row, kFirMaxTaps, 0);
        m_settings.firNames[std::size_t(c)] = on ? CUTF8String(names[std::size_t(c)]) : CUTF8String();
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

// Sends an all-zero configuration apart from the preset number: mode 0, empty mask, no delays.
// Unlike SendFIRConfig, it does not check whether the device is online. QueueLocked takes the lock
// itself.
void CR7ADevice::SendFIRConfigOff(int preset)
{
    if (m_info.firmwareVersion < kFirstFirmwareWithFir)
        return;
    std::vector<std::uint8_t> config(std::size_t(kFirConfigSize), 0);
    boost::endian::store_little_s32(config.data(), preset);
    QueueLocked(NewFirMessage(kSetFirConfigCommand, config, kConfigTimeout));
}

int CR7ADevice::QueueFirConfigOf(int preset)
{
    // Preset 0 is the current settings, and 1 to kPresetSlots are the stored presets at index
    // preset - 1. Out-of-range presets and older firmware queue nothing.
    if (preset < 0 || preset > kPresetSlots || m_info.firmwareVersion < kFirstFirmwareWithFir)
        return 0;
    const CR7APresetHeader& header = preset == 0 ? m_header : m_presetHeaders[std::size_t(preset - 1)];
    const CR7ASettings& settings = preset == 0 ? m_settings : m_presets[std::size_t(preset - 1)];
    // An unused FIR mode is replayed as an all-zero configuration and returns 0, so no chunks are
    // counted.
    if (header.firMode == FIR_MODE_NOT_USED) {
        std::vector<std::uint8_t> config(std::size_t(kFirConfigSize), 0);
        boost::endian::store_little_s32(config.data(), preset);
        QueueMessage(NewFirMessage(kSetFirConfigCommand, config, kConfigTimeout));
        return 0;
    }
    auto rows = std::make_unique<FirRows>();
    FirNames names;
    for (int c = 0; c < kFirChannels; ++c) {
        std::copy_n(settings.firCoefficients.begin() + c * kFirMaxTaps, kFirMaxTaps, (*rows)[std::size_t(c)].begin());
        names[std::size_t(c)] = settings.firNames[std::size_t(c)].GetStdString();
    }
    FirDelays delays{};
    std::copy(header.firValues.begin(), header.firValues.end(), delays.begin());
    // Returns what QueueFirMessages returns, so the caller gets the chunk count plus one.
    return QueueFirMessages(header.firMode, header.firChannelMask, *rows, header.firParameter, delays, names, preset);
}
