// Frames the device sends about one channel: the answer to a parameter change (one block of the channel) and the
// whole channel it reports when asked. Every value goes through the model, not sent back. A frame shorter than
// what its kind reads, or naming a band or block kind outside the tables, changes nothing.

#include "devices/r7b/CR7BDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/DynamicBandRecord.h"
#include "devices/shared/LinkGroupChange.h"

#include <boost/endian/conversion.hpp>

using namespace r7b;

namespace {

constexpr std::int32_t kChannelReply = DEVCMD_GET_INFO;
constexpr std::int32_t kWholeChannel = -1;
constexpr std::int32_t kInputImageSize = 304;
constexpr std::int32_t kOutputImageSize = 520;

} // namespace

// Reads one frame's fields and applies each as a value of one channel.
class CR7BDevice::ChannelValues {
public:
    ChannelValues(int key, int channel, const CDeviceMessage& frame)
        : m_key(key), m_channel(channel), m_data(frame.GetPayload()), m_length(frame.GetLength())
    {}

    bool Holds(std::int32_t bytes) const { return m_length >= bytes; }
    int Channel() const { return m_channel; }
    std::int32_t Int(int at) const { return boost::endian::load_little_s32(m_data + at); }
    std::uint8_t Byte(int at) const { return m_data[at]; }

    void Set(int type, int param, int sub, std::int32_t value, std::int32_t valueType, int extra = 0)
    {
        const CParamAddress address(m_key, m_channel, type, param, sub, extra);
        const CParamValue v =
            valueType == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, valueType);
        std::vector<CIntRect> dirty;
        ParamRouting::SetParamValue(v, CParamChange::NotSent(&dirty));
    }

    // Gain, mute and polarity from a gain block at `at` (its flags byte at +12).
    void Gain(int at)
    {
        Set(kGain, 0, 0, Int(at), PVT_HUNDREDTHS);
        Set(kGain, 1, 0, Byte(at + 12) & 1, PVT_BOOL);
        Set(kGain, 2, 0, Byte(at + 12) >> 1 & 1, PVT_BOOL);
    }

    // A limiter of six words at `at`; the threshold is relative to the channel's top.
    void Limiter(int at, std::int32_t top)
    {
        Set(kLimiter, CLimiterObj::kReportedAutoMode, 0, Int(at + 20), PVT_BOOL);
        Set(kLimiter, 0, 0, block_bytes::AddLimited(Int(at), top), PVT_HUNDREDTHS);
        Set(kLimiter, 1, 0, Int(at + 4), PVT_TIME);
        Set(kLimiter, 2, 0, Int(at + 8), PVT_INDEX);
        Set(kLimiter, 3, 0, Int(at + 12), PVT_HUNDREDTHS);
        Set(kLimiter, 4, 0, Int(at + 16), PVT_INDEX);
    }

    // An EQ band or filter of the whole-channel image: type, frequency, [gain, Q,] flags.
    void Filter(int sub, int at, bool full, int flagsAt)
    {
        Set(kFilter, CFilterObj::kReportedType, sub, Int(at), PVT_INDEX);
        Set(kFilter, 2, sub, Int(at + 4), PVT_FREQUENCY);
        if (full) {
            Set(kFilter, 1, sub, Int(at + 8), PVT_HUNDREDTHS);
            Set(kFilter, 3, sub, Int(at + 12), PVT_Q);
        }
        Set(kFilter, 5, sub, Byte(at + flagsAt), PVT_BOOL);
    }

    void DynamicBand(int band, int at, std::int32_t top)
    {
        std::vector<CIntRect> dirty;
        for (const CParamValue& v : dynamic_band_record::Values(m_key, m_channel, kDynamicEQ, band, m_data + at, top))
            ParamRouting::SetParamValue(v, CParamChange::NotSent(&dirty));
    }

private:
    int m_key;
    int m_channel;
    const std::uint8_t* m_data;
    std::int32_t m_length;
};

bool CR7BDevice::OnObjectMessage(CDeviceMessage* frame)
{
    if (frame == nullptr)
        return false;
    const int channel = frame->GetIndex();
    if (!IsInput(channel) && !IsOutput(channel))
        return false;
    // A frame that answers no request of the program's tells of a change made at the device, which the device's
    // link carried to the linked channels as well; so did the link with what the program's own set of any block
    // altered, which the device answers with the block as it took it.
    const link_group::DeviceReport report(
        *this, link_group::AnswersSetCarriedByLink(*this, *frame, [this](const CParamAddress& on) {
            return FindBlock(m_settings, on, GetInputCount());
        }));
    ChannelValues values(GetKey(), channel, *frame);
    const int kind = frame->GetSubIndex();
    if (kind == kWholeChannel) {
        if (frame->GetCommand() != kChannelReply)
            return false;
        return IsInput(channel) ? ApplyInputImage(values) : ApplyOutputImage(values);
    }
    ApplySingleBlock(values, channel, kind);
    return false;
}

void CR7BDevice::ApplySingleBlock(ChannelValues& values, int channel, int kind)
{
    switch (kind) {
    case kGain:
        if (values.Holds(13))
            values.Gain(0);
        break;
    case kDelay:
        if (values.Holds(4))
            values.Set(kDelay, 0, 0, values.Int(0), PVT_DELAY);
        break;
    case kFilter: {
        if (!values.Holds(4))
            break;
        const std::int32_t band = values.Int(0);
        const bool peq = band >= 0 && band < (IsInput(channel) ? kInputBands : kOutputBands);
        const bool filter =
            IsInput(channel) ? band == kInputHighPass : band == kOutputHighPass || band == kOutputLowPass;
        if (peq && values.Holds(21)) {
            values.Set(kFilter, CFilterObj::kReportedType, band, values.Int(4), PVT_INDEX);
            values.Set(kFilter, 2, band, values.Int(8), PVT_FREQUENCY);
            values.Set(kFilter, 1, band, values.Int(12), PVT_HUNDREDTHS);
            values.Set(kFilter, 3, band, values.Int(16), PVT_Q);
            values.Set(kFilter, 5, band, values.Byte(20), PVT_BOOL);
        } else if (filter && values.Holds(13)) {
            values.Set(kFilter, CFilterObj::kReportedType, band, values.Int(4), PVT_INDEX);
            values.Set(kFilter, 2, band, values.Int(8), PVT_FREQUENCY);
            values.Set(kFilter, 5, band, values.Byte(12), PVT_BOOL);
        }
        break;
    }
    case kLimiter:
        if (IsOutput(channel) && values.Holds(24))
            values.Limiter(0, GetChannelMaxLevel(channel));
        break;
    default:
        break;
    }
}

bool CR7BDevice::ApplyInputImage(ChannelValues& values)
{
    if (!values.Holds(kInputImageSize))
        return false;
    const bool applying = m_applying;
    m_applying = true;
    values.Gain(0);
    values.Set(kCompressor, 0, 0, block_bytes::AddLimited(values.Int(16), kMaxLevel), PVT_HUNDREDTHS);
    // The device keeps the attack and release it was given, a pair the user's rules would not leave: each is taken
    // as reported, moving nothing else.
    values.Set(kCompressor, CCompressorObj::kReportedAttack, 0, values.Int(20), PVT_TIME);
    values.Set(kCompressor, CCompressorObj::kReportedRelease, 0, values.Int(24), PVT_TIME);
    values.Set(kCompressor, 4, 0, values.Int(28), PVT_HUNDREDTHS);
    values.Set(kCompressor, 1, 0, values.Int(32), PVT_INTEGER);
    for (int band = 0; band < kDeqBands; ++band)
        values.DynamicBand(band, 40 + 44 * band, kMaxLevel);
    for (int band = 0; band < kInputBands; ++band)
        values.Filter(band, 128 + 20 * band, true, 16);
    values.Filter(kInputHighPass, 288, false, 8);
    values.Set(kDelay, 0, 0, values.Int(300), PVT_DELAY);
    m_applying = applying;
    return true;
}

bool CR7BDevice::ApplyOutputImage(ChannelValues& values)
{
    if (!values.Holds(kOutputImageSize))
        return false;
    const bool applying = m_applying;
    m_applying = true;
    for (int band = 0; band < kOutputBands; ++band) {
        const int at = 20 * band;
        values.Set(kFilter, 6, band, values.Byte(at + 17), PVT_INDEX);
        values.Filter(band, at, true, 16);
    }
    for (const auto& [sub, at] : {std::pair{kOutputHighPass, 320}, std::pair{kOutputLowPass, 332}}) {
        values.Set(kFilter, 6, sub, values.Byte(at + 9), PVT_INDEX);
        values.Filter(sub, at, false, 8);
    }
    values.Set(kGain, 6, 0, values.Byte(344 + 13), PVT_INDEX);
    values.Gain(344);
    values.Set(kLimiter, 7, 0, values.Byte(360 + 24), PVT_INDEX);
    const int channel = values.Channel();
    values.Limiter(360, GetChannelMaxLevel(channel));
    // What the device reports is its routing: it is applied keeping the routing mode, which is then as it was.
    const bool keepRouting = m_keepRoutingMode;
    m_keepRoutingMode = true;
    for (int source = 0; source < kInputs; ++source) {
        const int at = 388 + 16 * source;
        values.Set(kMatrixGain, 0, GetKey(), values.Int(at), PVT_HUNDREDTHS, source);
        values.Set(kMatrixGain, 1, GetKey(), values.Byte(at + 12) != 0 ? 1 : 0, PVT_BOOL, source);
    }
    m_keepRoutingMode = keepRouting;
    values.Set(kDelay, 0, 0, values.Int(516), PVT_DELAY);
    m_applying = applying;
    return true;
}
