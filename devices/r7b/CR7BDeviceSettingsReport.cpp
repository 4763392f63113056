// The device's report of its current settings, in seven sections laid out as the seven parameter blocks. Every
// field becomes a value that goes through the model as a user's change would, but is not sent back.

#include "devices/r7b/CR7BDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "foundation/types/ErrorLog.h"

#include <boost/endian/conversion.hpp>

using namespace r7b;

namespace {

// Turns one settings section from the device into parameter values without sending them back.
// OnSettingsSection checks the frame and picks the section. It then hands the bytes after an
// 8-byte head to a SectionReader. The reader walks the section's fields at fixed byte offsets and
// routes each one through ParamRouting. m_applying and, for the routing matrix, m_keepRoutingMode
// are raised for the whole section and put back afterwards. The reader counts reported values that
// the blocks did not keep as given, and logs that count once when it goes out of scope.
constexpr int kSectionHead = 8;

// Walks one section's fields in their order and hands each value on.
class SectionReader {
public:
    SectionReader(int key, const std::uint8_t* data, CR7BDevice& device) : m_key(key), m_data(data), m_device(device) {}

    // Reads a little-endian signed 32-bit word at a byte offset into the section; there is no
    // bounds check here, so OnSettingsSection's length check against the section's block size is
    // what keeps every offset inside the frame.
    std::int32_t Int(int at) const { return boost::endian::load_little_s32(m_data + at); }
    std::uint8_t Byte(int at) const { return m_data[at]; }

    // The address joins the reader's key with channel, type, param, sub and extra. After routing,
    // the value the block now holds is read back: hundredths are compared as hundredths,
    // everything else as plain ints. An address with no block, or a held value of PVT_NONE, is not
    // counted.
    void Set(int channel, int type, int param, int sub, std::int32_t value, std::int32_t valueType, int extra = 0)
    {
        CParamValue v(CParamAddress(m_key, channel, type, param, sub, extra), value, valueType);
        if (valueType == PVT_HUNDREDTHS)
            v = CParamValue(v.GetAddress(), value);
        std::vector<CIntRect> dirty;
        ParamRouting::SetParamValue(v, CParamChange::NotSent(&dirty));
        // The block limits a value out of its range to the nearest one it takes; such values are counted for the
        // log.
        const CProcObj* block = FindBlock(m_device.m_settings, v.GetAddress(), m_device.GetInputCount());
        if (block != nullptr) {
            const CParamValue held = block->GetValue(v.GetAddress());
            if (held.GetType() != PVT_NONE &&
                (valueType == PVT_HUNDREDTHS ? held.GetHundredths() != value : held.GetInt() != value))
                ++m_limited;
        }
    }

    // An EQ band of 16 bytes at `at`; outputs also carry the byte at +14. The type goes first: it moves Q and
    // frequency into its own range, which the reported values then replace.
    void Band(int channel, int sub, int at, bool withByte14)
    {
        Set(channel, kFilter, CFilterObj::kReportedType, sub, Byte(at + 12), PVT_INDEX);
        Set(channel, kFilter, 2, sub, Int(at), PVT_FREQUENCY);
        Set(channel, kFilter, 1, sub, Int(at + 4), PVT_HUNDREDTHS);
        Set(channel, kFilter, 3, sub, Int(at + 8), PVT_Q);
        Set(channel, kFilter, 5, sub, Byte(at + 13), PVT_BOOL);
        if (withByte14)
            Set(channel, kFilter, 6, sub, Byte(at + 14), PVT_INDEX);
    }

    // A filter in its 8-byte form: frequency, type, enable and, for outputs, one more byte.
    void ShortFilter(int channel, int sub, int at, bool withByte6)
    {
        Set(channel, kFilter, CFilterObj::kReportedType, sub, Byte(at + 4), PVT_INDEX);
        Set(channel, kFilter, 2, sub, Int(at), PVT_FREQUENCY);
        Set(channel, kFilter, 5, sub, Byte(at + 5), PVT_BOOL);
        if (withByte6)
            Set(channel, kFilter, 6, sub, Byte(at + 6), PVT_INDEX);
    }

    // An input is 264 bytes. Gain sits at 0 with a flag byte at 12, and the EQ bands start at 16,
    // 16 bytes each. The high-pass follows at 144, the compressor at 152, and the dynamic EQ bands
    // from 176 on, 44 bytes each. Threshold words are first combined with the device's maximum
    // level by AddLimited.
    void Input(int channel, int at)
    {
        Set(channel, kGain, 0, 0, Int(at), PVT_HUNDREDTHS);
        Set(channel, kGain, 1, 0, Byte(at + 12) & 1, PVT_BOOL);
        // Shift binds tighter than &, so this is bit 1 of the flag byte and the line above is bit
        // 0; a byte of 3 turns both on.
        Set(channel, kGain, 2, 0, Byte(at + 12) >> 1 & 1, PVT_BOOL);
        for (int k = 0; k < kInputBands; ++k)
            Band(channel, k, at + 16 + 16 * k, false);
        ShortFilter(channel, kInputHighPass, at + 144, false);
        const int c = at + 152;
        const std::int32_t top = m_device.GetMaxLevel();
        Set(channel, kCompressor, 0, 0, block_bytes::AddLimited(Int(c), top), PVT_HUNDREDTHS);
        Set(channel, kCompressor, CCompressorObj::kReportedAttack, 0, Int(c + 4), PVT_TIME);
        Set(channel, kCompressor, CCompressorObj::kReportedRelease, 0, Int(c + 8), PVT_TIME);
        Set(channel, kCompressor, 1, 0, Int(c + 12), PVT_INTEGER);
        Set(channel, kCompressor, 4, 0, Int(c + 16), PVT_HUNDREDTHS);
        for (int k = 0; k < kDeqBands; ++k) {
            const int d = at + 176 + 44 * k;
            Set(channel, kDynamicEQ, 4, k, Byte(d + 36), PVT_INDEX);
            Set(channel, kDynamicEQ, 5, k, block_bytes::AddLimited(Int(d), top), PVT_HUNDREDTHS);
            Set(channel, kDynamicEQ, 7, k, Int(d + 4), PVT_TIME);
            Set(channel, kDynamicEQ, 8, k, Int(d + 8), PVT_TIME);
            Set(channel, kDynamicEQ, 6, k, Int(d + 12), PVT_INTEGER);
            Set(channel, kDynamicEQ, 9, k, Int(d + 16), PVT_HUNDREDTHS);
            Set(channel, kDynamicEQ, 2, k, Int(d + 24), PVT_FREQUENCY);
            Set(channel, kDynamicEQ, 1, k, Int(d + 28), PVT_HUNDREDTHS);
            Set(channel, kDynamicEQ, 3, k, Int(d + 32), PVT_Q);
            Set(channel, kDynamicEQ, 11, k, Byte(d + 37), PVT_BOOL);
            const std::int32_t mode = Int(d + 40);
            // The low byte becomes one index and the top four bits another; a mode word of
            // 0x30000002 gives 2 here and 3 on the next Set.
            Set(channel, kDynamicEQ, 10, k, mode & 0xFF, PVT_INDEX);
            // The block takes its top four mode bits as a number 0-15; handed the masked word unshifted, it would
            // lose them.
            Set(channel, kDynamicEQ, 12, k, std::int32_t(std::uint32_t(mode) >> 28), PVT_INDEX);
        }
    }

    // An output is 332 bytes. The EQ bands start at 0, the high-pass is at 256 and the low-pass at
    // 264. Offset gain is at 272 with its byte at 285, gain at 288, and the limiter at 304. The
    // limiter threshold is combined with this channel's own maximum level, not the device's.
    void Output(int channel, int at)
    {
        for (int k = 0; k < kOutputBands; ++k)
            Band(channel, k, at + 16 * k, true);
        ShortFilter(channel, kOutputHighPass, at + 256, true);
        ShortFilter(channel, kOutputLowPass, at + 264, true);
        Set(channel, kOffsetGain, 0, 0, Int(at + 272), PVT_HUNDREDTHS);
        Set(channel, kOffsetGain, 6, 0, Byte(at + 272 + 13), PVT_INDEX);
        const int g = at + 288;
        Set(channel, kGain, 0, 0, Int(g), PVT_HUNDREDTHS);
        Set(channel, kGain, 1, 0, Byte(g + 12) & 1, PVT_BOOL);
        Set(channel, kGain, 2, 0, Byte(g + 12) >> 1 & 1, PVT_BOOL);
        Set(channel, kGain, 6, 0, Byte(g + 13), PVT_INDEX);
        const int l = at + 304;
        Set(channel, kLimiter, 0, 0, block_bytes::AddLimited(Int(l), m_device.GetChannelMaxLevel(channel)),
            PVT_HUNDREDTHS);
        Set(channel, kLimiter, 1, 0, Int(l + 4), PVT_TIME);
        Set(channel, kLimiter, 2, 0, Int(l + 8), PVT_INDEX);
        Set(channel, kLimiter, 3, 0, Int(l + 12), PVT_HUNDREDTHS);
        Set(channel, kLimiter, 4, 0, Int(l + 16), PVT_INDEX);
        Set(channel, kLimiter, CLimiterObj::kReportedAutoMode, 0, Int(l + 20), PVT_BOOL);
        Set(channel, kLimiter, 7, 0, Byte(l + 24), PVT_INDEX);
    }

    // The section is a run of 16-byte cells with outputs outer and input sources inner, so a cell
    // sits at 16 × ((channel − kInputs) × kInputs + source). Each cell gives the gain word at 0
    // and an on flag at byte 12, where any nonzero byte counts as on. The reader's key goes in as
    // sub and the source as extra.
    void Matrix(int type)
    {
        int at = 0;
        for (int channel = kInputs; channel < kChannels; ++channel)
            for (int source = 0; source < kInputs; ++source, at += 16) {
                Set(channel, type, 0, m_key, Int(at), PVT_HUNDREDTHS, source);
                Set(channel, type, 1, m_key, Byte(at + 12) != 0 ? 1 : 0, PVT_BOOL, source);
            }
    }

    // Runs when OnSettingsSection returns, after the flags are restored, so one section gives at
    // most one log line.
    ~SectionReader()
    {
        if (m_limited > 0)
            LogError("R7B settings section: " + std::to_string(m_limited) +
                     " values were out of range and were limited to it");
    }
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

private:
    int m_key;
    const std::uint8_t* m_data;
    CR7BDevice& m_device;
    int m_limited = 0;
};

} // namespace

void CR7BDevice::OnSettingsSection(std::int32_t length, const std::uint8_t* payload)
{
    // Two length checks: first only the 4-byte section number, then the 8-byte head plus that
    // section's block size, which must both pass before any field is read.
    if (!HasFrameBytes(kLogName, DEVCMD_GET_SETTINGS_SECTION, length, 4))
        return;
    const std::int32_t section = boost::endian::load_little_s32(payload);
    // A section number outside the parameter blocks is dropped without a log line.
    if (section < 0 || section >= kParameterBlocks)
        return;
    if (!HasFrameBytes(kLogName, DEVCMD_GET_SETTINGS_SECTION, length, kSectionHead + ParameterBlockSize(section)))
        return;
    SectionReader reader(GetKey(), payload + kSectionHead, *this);
    // The previous flag values are kept and put back, not cleared, so a section read while an
    // apply is already running leaves that apply's state as it was.
    const bool applying = m_applying;
    const bool keepRouting = m_keepRoutingMode;
    m_applying = true;
    switch (section) {
    case 0:
    case 1: {
        constexpr int kInputBytes = 264;
        // Sections 0 and 1 hold four inputs each; section 1 with i = 2 reads channel 6 from byte
        // 528.
        for (int i = 0; i < 4; ++i)
            reader.Input(4 * section + i, kInputBytes * i);
        break;
    }
    case 2:
        for (int channel = 0; channel < kChannels; ++channel) {
            // Each channel's delay is 12 bytes, with the time word at 0 and an index byte at 8.
            reader.Set(channel, kDelay, 0, 0, reader.Int(12 * channel), PVT_DELAY);
            reader.Set(channel, kDelay, 2, 0, reader.Byte(12 * channel + 8), PVT_INDEX);
        }
        break;
    case 3:
        // What the device reports is its routing: reading it never turns a crossover routing into a free one.
        m_keepRoutingMode = true;
        reader.Matrix(kMatrixGain);
        break;
    case 4:
        reader.Matrix(kNetworkMatrixGain);
        break;
    default: {
        constexpr int kOutputBytes = 332;
        // Every section from 5 up holds four outputs after the inputs; section 6 with o = 1 reads
        // channel kInputs + 5 from byte 332.
        for (int o = 0; o < 4; ++o)
            reader.Output(kInputs + 4 * (section - 5) + o, kOutputBytes * o);
        break;
    }
    }
    // Restored here, before the reader's destructor runs at the closing brace.
    m_keepRoutingMode = keepRouting;
    m_applying = applying;
}
