// Frames the R7C sends about one of its channels: a block that changed on the device (a single-block report), the
// whole channel it sends when asked with {channel, -1, 104} (a channel dump), and the bare header that acknowledges
// a single-object set. Every field goes through the
// model, not back to the device, with links followed. The frames name an EQ band by its slot and the crossover
// filters by fixed numbers (8 the input's high-pass filter, 16 and 17 an output's high-pass and low-pass
// filters); each value reaches that band or filter, whichever band the panel has selected. The limiter the device
// sends in these frames (kind 4) is its first section in the one-section form, which reaches that section of the
// two-section limiter (kind 16); the second section, the split and the band mode are read with the channel state.

#include "devices/r7c/R7CReplyReader.h"

#include "comm/CDeviceMessage.h"

namespace {

constexpr std::int32_t kObjectChannelRequest = 104;
constexpr std::int32_t kObjectWholeChannel = -1;
constexpr int kObjectInputDumpSize = 340;
constexpr int kObjectOutputDumpSize = 453;
constexpr int kObjectInputHighPass = 8;
constexpr int kObjectOutputHighPass = 16;
constexpr int kObjectOutputLowPass = 17;
constexpr int kObjectDumpBandSize = 20;
constexpr int kObjectLimiterReport = 4;
constexpr int kObjectLimiterReportSize = 24;
constexpr int kObjectDumpLimiterAt = 352;

} // namespace

bool CR7CDevice::OnObjectMessage(CDeviceMessage* message)
{
    if (message == nullptr)
        return false;
    const int channel = message->GetIndex();
    if (channel < 0 || channel >= kChannels || message->GetLength() < 0 ||
        (message->GetLength() > 0 && message->GetPayload() == nullptr))
        return false;
    ReplyReader reader(*this, message->GetCommand(), channel, message->GetLength(), message->GetPayload());
    const int kind = message->GetSubIndex();
    if (kind != kObjectWholeChannel) {
        // The device acknowledges a single-object set with the set's bare header: nothing to take, nothing amiss.
        if (message->GetLength() > 0)
            reader.BlockReport(kind);
        return false;
    }
    if (message->GetCommand() != kObjectChannelRequest)
        return false;
    return channel < kInputs ? reader.InputDump() : reader.OutputDump();
}

void CR7CDevice::ReplyReader::BlockReport(int kind)
{
    switch (kind) {
    case kGainKind:
        if (Holds(5))
            Gain(0, 4);
        return;
    case kDelayKind:
        if (Holds(4))
            Set(kDelayKind, 0, 0, Int(0), PVT_DELAY);
        return;
    case kEQKind:
        break;
    case kObjectLimiterReport:
        if (!IsInput() && Holds(kObjectLimiterReportSize))
            LimiterFirstSection(0);
        return;
    default:
        return;
    }
    if (!Holds(4))
        return;
    const std::int32_t band = Int(0);
    const int slots = IsInput() ? CR7CInputChannel::kBands : CR7COutputChannel::kBands;
    if (band >= 0 && band < slots) {
        if (!Holds(21))
            return;
        BandFields(band, 4, 0);
        return;
    }
    const bool highPass = band == (IsInput() ? kObjectInputHighPass : kObjectOutputHighPass);
    const bool lowPass = !IsInput() && band == kObjectOutputLowPass;
    if (!highPass && !lowPass) {
        Refuse("band " + std::to_string(band));
        return;
    }
    if (Holds(13))
        CrossoverFields(lowPass, 4);
}

bool CR7CDevice::ReplyReader::InputDump()
{
    if (!Holds(kObjectInputDumpSize))
        return false;
    CR7CDevice& d = m_device;
    const bool suppressed = d.m_suppressModified;
    d.m_suppressModified = true;
    Gain(0, 4);
    Compressor(8);
    for (int band = 0; band < CR7CInputChannel::kDynamicBands; ++band)
        DynamicBand(band, 32 + 44 * band);
    for (int slot = 0; slot < CR7CInputChannel::kBands; ++slot)
        BandFields(slot, 164 + kObjectDumpBandSize * slot, 0);
    CrossoverFields(false, 324);
    Set(kDelayKind, 0, 0, Int(336), PVT_DELAY);
    d.m_suppressModified = suppressed;
    return true;
}

bool CR7CDevice::ReplyReader::OutputDump()
{
    if (!Holds(kObjectOutputDumpSize))
        return false;
    CR7CDevice& d = m_device;
    const bool suppressed = d.m_suppressModified;
    d.m_suppressModified = true;
    for (int slot = 0; slot < CR7COutputChannel::kBands; ++slot) {
        const int at = kObjectDumpBandSize * slot;
        // Byte 17 goes to parameter 6 as in the other families' dumps; a band slot keeps no such byte.
        SetBand(slot, 6, Byte(at + 17), PVT_INDEX);
        BandFields(slot, at, 0);
    }
    for (const bool lowPass : {false, true}) {
        const int at = lowPass ? 332 : 320;
        SetCrossover(lowPass, 6, Byte(at + 9), PVT_INDEX);
        CrossoverFields(lowPass, at);
    }
    Set(kGainKind, 6, 0, Byte(349), PVT_INDEX);
    Gain(344, 348);
    LimiterFirstSection(kObjectDumpLimiterAt);
    const bool routingEdit = d.m_routingEdit;
    d.m_routingEdit = true;
    const int key = d.GetKey();
    for (int source = 0; source < kInputs; ++source) {
        const int at = 380 + 8 * source;
        Set(kSourceGainKind, 0, key, Int(at), PVT_HUNDREDTHS, source);
        Set(kSourceGainKind, 1, key, Byte(at + 4) != 0 ? 1 : 0, PVT_BOOL, source);
    }
    d.m_routingEdit = routingEdit;
    Set(kDelayKind, 2, 0, Byte(452), PVT_INDEX);
    Set(kDelayKind, 0, 0, Int(444), PVT_DELAY);
    d.m_suppressModified = suppressed;
    return true;
}
