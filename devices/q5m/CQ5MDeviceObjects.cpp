/*
 * Decodes the device's reports on channel objects and applies each value to the settings as coming
 * from the device. OnObjectMessage checks the channel, then sends a whole channel-information
 * answer to OnInputInfo or OnOutputInfo, or a report on one object to OnSingleObject. The decoders
 * read little-endian 32-bit words and single bytes at fixed offsets. Each decoder wraps every
 * value in a CParamValue with its address and value type, then passes it to ApplyFromDevice. Input
 * and output answers share the dynamic-band decoding through ApplyDynamicBand.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "devices/shared/LinkGroupChange.h"

namespace {

// Channel-information answers, packed without alignment.
constexpr std::int32_t kInputInfoSize = 248;
constexpr std::int32_t kOutputInfoSize = 354;
// Distance between the starts of consecutive dynamic bands in an info answer; the fields of one
// band use its first 42 bytes.
constexpr int kDynamicBandSize = 43;

// Reads four bytes least significant first: bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
// The read needs no alignment, which odd offsets such as 143 and 345 rely on.
std::int32_t Word(const std::uint8_t* at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | at[i];
    return std::int32_t(v);
}

CParamValue Make(const CParamAddress& address, std::int32_t value, std::int32_t type)
{
    // Hundredths use the CParamValue constructor without a type argument; every other value type
    // is passed through.
    return type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
}

} // namespace

bool CQ5MDevice::OnObjectMessage(CDeviceMessage* message)
{
    if (!message)
        return false;
    const int channel = message->GetIndex();
    // The message index is the channel, inputs first and then outputs. Anything outside the
    // channel count is refused before any value is applied.
    if (channel < 0 || channel >= GetChannelCount())
        return false;
    // A frame that answers no request of the program's tells of a change made at the device, which the device's
    // link carried to the linked channels as well; so did the link with what the program's own set of any block
    // altered, which the device answers with the block as it took it.
    const link_group::DeviceReport report(
        *this, link_group::AnswersSetCarriedByLink(*this, *message,
                                                   [this](const CParamAddress& on) { return FindBlock(on); }));
    const bool input = channel < GetInputCount();
    const std::int32_t type = message->GetSubIndex();
    // Sub-index -1 marks a whole-channel information answer. It is taken only as a DEVCMD_GET_INFO
    // reply whose payload is at least the fixed size for the channel kind; otherwise the message
    // is refused with nothing applied.
    if (type == -1) {
        if (message->GetCommand() != DEVCMD_GET_INFO)
            return false;
        const std::int32_t need = input ? kInputInfoSize : kOutputInfoSize;
        if (message->GetLength() < need)
            return false;
        // The flag stays set while the whole answer is decoded and is cleared before returning.
        m_applyingDeviceData = 1;
        if (input)
            OnInputInfo(channel, message->GetPayload());
        else
            OnOutputInfo(channel, message->GetPayload());
        m_applyingDeviceData = 0;
        return true;
    }
    // Gain, delay and filter reports are decoded for every channel, and limiter reports (sub-index
    // 4) only for outputs. The function still returns false for these reports, and any other
    // sub-index is ignored.
    if (type == 0 || type == 2 || type == 3 || (type == 4 && !input))
        OnSingleObject(channel, *message);
    return false;
}

void CQ5MDevice::OnInputInfo(int channel, const std::uint8_t* data)
{
    auto apply = [&](int type, int param, int sub, std::int32_t value, std::int32_t valueType) {
        ApplyFromDevice(Make(CParamAddress(m_key, channel, type, param, sub, 0), value, valueType));
    };
    // Input layout: gain word at 0; a flag byte at 12 whose bits 0 and 1 become parameters 1 and
    // 2; PEQ bands from 14; compressor words from 122; delay at 143; high-pass at 152; dynamic
    // bands from 162.
    apply(0, 0, 0, Word(data), PVT_HUNDREDTHS);
    apply(0, 1, 0, data[12] & 1, PVT_BOOL);
    apply(0, 2, 0, data[12] >> 1 & 1, PVT_BOOL);
    for (int b = 0; b < CQ5MSettings::kInputBands; ++b) {
        // Each band holds type, frequency, gain and Q as words at 0, 4, 8 and 12, plus a flag byte
        // at 16. Band 2, for instance, starts at 14 + 18*2 = 50.
        const std::uint8_t* band = data + 14 + 18 * b;
        apply(3, CFilterObj::kReportedType, b, Word(band), PVT_INDEX);
        apply(3, 2, b, Word(band + 4), PVT_FREQUENCY);
        apply(3, 1, b, Word(band + 8), PVT_HUNDREDTHS);
        apply(3, 3, b, Word(band + 12), PVT_Q);
        apply(3, 5, b, band[16], PVT_BOOL);
    }
    // The threshold word goes through AddLimited with the model's maximum level before it is
    // applied.
    apply(5, 0, 0, block_bytes::AddLimited(Word(data + 122), GetModelMaxLevel()), PVT_HUNDREDTHS);
    apply(5, CCompressorObj::kReportedAttack, 0, Word(data + 126), PVT_TIME);
    apply(5, CCompressorObj::kReportedRelease, 0, Word(data + 130), PVT_TIME);
    apply(5, 4, 0, Word(data + 134), PVT_HUNDREDTHS);
    apply(5, 1, 0, Word(data + 138), PVT_INTEGER);
    apply(2, 0, 0, Word(data + 143), PVT_DELAY);
    // The input high-pass is addressed as filter sub 6 and carries only type, frequency and a flag
    // byte.
    apply(3, CFilterObj::kReportedType, 6, Word(data + 152), PVT_INDEX);
    apply(3, 2, 6, Word(data + 156), PVT_FREQUENCY);
    apply(3, 5, 6, data[160], PVT_BOOL);
    for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
        ApplyDynamicBand(channel, b, data + 162 + kDynamicBandSize * b);
}

void CQ5MDevice::ApplyDynamicBand(int channel, int band, const std::uint8_t* d)
{
    auto apply = [&](int param, std::int32_t value, std::int32_t valueType) {
        ApplyFromDevice(Make(CParamAddress(m_key, channel, 6, param, band, 0), value, valueType));
    };
    // Dynamic bands are object type 6 with the band number as sub-address. Their words sit at
    // 4-byte steps from 0 to 38, with one flag byte at 16 and an unread byte at 17.
    apply(4, Word(d), PVT_INDEX);
    apply(2, Word(d + 4), PVT_FREQUENCY);
    apply(1, Word(d + 8), PVT_HUNDREDTHS);
    apply(3, Word(d + 12), PVT_Q);
    apply(11, d[16], PVT_BOOL);
    apply(5, block_bytes::AddLimited(Word(d + 18), GetModelMaxLevel()), PVT_HUNDREDTHS);
    apply(7, Word(d + 22), PVT_TIME);
    apply(8, Word(d + 26), PVT_TIME);
    apply(9, Word(d + 30), PVT_HUNDREDTHS);
    apply(6, Word(d + 34), PVT_INTEGER);
    const std::uint32_t mode = std::uint32_t(Word(d + 38));
    // The mode word is split: its low byte becomes parameter 10 and its top four bits become
    // parameter 12, so 0x30000002 gives 2 and 3. Bits 8 to 27 are not applied.
    apply(10, std::int32_t(mode & 0xFF), PVT_INDEX);
    // The top four bits travel as their own small parameter, the form the band reads and answers them in.
    apply(12, std::int32_t(mode >> 28), PVT_INDEX);
}

void CQ5MDevice::OnOutputInfo(int channel, const std::uint8_t* data)
{
    auto apply = [&](int type, int param, int sub, std::int32_t value, std::int32_t valueType) {
        ApplyFromDevice(Make(CParamAddress(m_key, channel, type, param, sub, 0), value, valueType));
    };
    // Matrix values from the device must not start the routing-mode handling of an edit.
    m_routingEditActive = 1;
    // Each of the kMaxInputs matrix entries spans 14 bytes: a gain word at 0 and a byte at 12
    // where any non-zero value is true. The input index goes in the address's last field.
    for (int i = 0; i < kMaxInputs; ++i) {
        const std::uint8_t* entry = data + 14 * i;
        ApplyFromDevice(CParamValue(CParamAddress(m_key, channel, 1, 0, m_key, i), Word(entry)));
        ApplyFromDevice(CParamValue(CParamAddress(m_key, channel, 1, 1, m_key, i), entry[12] != 0, PVT_BOOL));
    }
    // The flag is cleared right after the matrix loop, before any other object of the answer is
    // applied.
    m_routingEditActive = 0;
    for (int b = 0; b < CQ5MSettings::kOutputBands; ++b) {
        // Output bands start at 56 in 18-byte steps. Each adds a byte at 17, which is applied as
        // parameter 6 before the band's type.
        const std::uint8_t* band = data + 56 + 18 * b;
        apply(3, 6, b, band[17], PVT_INDEX);
        apply(3, CFilterObj::kReportedType, b, Word(band), PVT_INDEX);
        apply(3, 2, b, Word(band + 4), PVT_FREQUENCY);
        apply(3, 1, b, Word(band + 8), PVT_HUNDREDTHS);
        apply(3, 3, b, Word(band + 12), PVT_Q);
        apply(3, 5, b, band[16], PVT_BOOL);
    }
    for (int pass = 0; pass < 2; ++pass) {
        // The two pass filters are 10-byte records at 200 and 210, addressed as subs 8 and 9. Each
        // holds type and frequency words, then two bytes applied as parameters 5 and 6.
        const std::uint8_t* filter = data + 200 + 10 * pass;
        const int sub = 8 + pass;
        apply(3, CFilterObj::kReportedType, sub, Word(filter), PVT_INDEX);
        apply(3, 2, sub, Word(filter + 4), PVT_FREQUENCY);
        apply(3, 5, sub, filter[8], PVT_BOOL);
        apply(3, 6, sub, filter[9], PVT_INDEX);
    }
    for (int b = 0; b < CQ5MSettings::kDynamicBands; ++b)
        ApplyDynamicBand(channel, b, data + 220 + kDynamicBandSize * b);
    // The tail is out of address order: gain at 306, its flags at 318 and a byte at 319; limiter
    // words 320 to 340 and a byte at 344; delay at 345; and a byte at 353, the last of the 354
    // bytes.
    apply(0, 6, 0, data[319], PVT_INDEX);
    apply(0, 0, 0, Word(data + 306), PVT_HUNDREDTHS);
    apply(0, 1, 0, data[318] & 1, PVT_BOOL);
    apply(0, 2, 0, data[318] >> 1 & 1, PVT_BOOL);
    apply(4, 7, 0, data[344], PVT_INDEX);
    apply(4, CLimiterObj::kReportedAutoMode, 0, Word(data + 340), PVT_BOOL);
    // As with the compressor, the limiter threshold passes through AddLimited, here with the
    // limiter's maximum level.
    apply(4, 0, 0, block_bytes::AddLimited(Word(data + 320), GetLimiterMaxLevel()), PVT_HUNDREDTHS);
    apply(4, 1, 0, Word(data + 324), PVT_TIME);
    apply(4, 2, 0, Word(data + 328), PVT_INDEX);
    apply(4, 3, 0, Word(data + 332), PVT_HUNDREDTHS);
    apply(4, 4, 0, Word(data + 336), PVT_INDEX);
    apply(2, 0, 0, Word(data + 345), PVT_DELAY);
    apply(2, 2, 0, data[353], PVT_INDEX);
}

void CQ5MDevice::OnSingleObject(int channel, const CDeviceMessage& message)
{
    const std::uint8_t* d = message.GetPayload();
    const std::int32_t length = message.GetLength();
    const bool input = channel < GetInputCount();
    auto apply = [&](int type, int param, int sub, std::int32_t value, std::int32_t valueType) {
        ApplyFromDevice(Make(CParamAddress(m_key, channel, type, param, sub, 0), value, valueType));
    };
    switch (message.GetSubIndex()) {
    case 0:
        // Each case checks that the payload covers every byte it reads. A short report returns
        // without applying anything, so a single object is never half updated.
        if (length < 13)
            return;
        apply(0, 0, 0, Word(d), PVT_HUNDREDTHS);
        apply(0, 1, 0, d[12] & 1, PVT_BOOL);
        apply(0, 2, 0, d[12] >> 1 & 1, PVT_BOOL);
        break;
    case 2:
        if (length >= 4)
            apply(2, 0, 0, Word(d), PVT_DELAY);
        break;
    case 3: {
        if (length < 4)
            return;
        // The first word picks the filter and also serves as its sub-address, so the other fields
        // sit 4 bytes later than in the info answer.
        const std::int32_t band = Word(d);
        const int bands = input ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands;
        // For an input, bands and lastFilter are equal, so the second test admits only the index
        // kInputBands. For an output it admits kOutputBands and kOutputBands + 1. Indices outside
        // both ranges are ignored.
        const int lastFilter = input ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands + 1;
        if (band >= 0 && band < bands) {
            if (length < 21)
                return;
            apply(3, CFilterObj::kReportedType, band, Word(d + 4), PVT_INDEX);
            apply(3, 2, band, Word(d + 8), PVT_FREQUENCY);
            apply(3, 1, band, Word(d + 12), PVT_HUNDREDTHS);
            apply(3, 3, band, Word(d + 16), PVT_Q);
            apply(3, 5, band, d[20], PVT_BOOL);
        } else if (band >= bands && band <= lastFilter) {
            if (length < 13)
                return;
            apply(3, CFilterObj::kReportedType, band, Word(d + 4), PVT_INDEX);
            apply(3, 2, band, Word(d + 8), PVT_FREQUENCY);
            apply(3, 5, band, d[12], PVT_BOOL);
        }
        break;
    }
    case 4:
        // A limiter report needs 24 bytes: six words, the last applied as the auto mode.
        if (length < 24)
            return;
        apply(4, 0, 0, block_bytes::AddLimited(Word(d), GetLimiterMaxLevel()), PVT_HUNDREDTHS);
        apply(4, 1, 0, Word(d + 4), PVT_TIME);
        apply(4, 2, 0, Word(d + 8), PVT_INDEX);
        apply(4, 3, 0, Word(d + 12), PVT_HUNDREDTHS);
        apply(4, 4, 0, Word(d + 16), PVT_INDEX);
        apply(4, CLimiterObj::kReportedAutoMode, 0, Word(d + 20), PVT_BOOL);
        break;
    default:
        break;
    }
}
