#pragma once
// What the R7C's read-back replies and object frames share: one received payload, read field by field and never
// past its length, and the fields applied to the device's parameter addresses through the model (the device is
// not told again, links repeat them). A frame that does not hold what its layout needs is logged and changes
// nothing.

#include "devices/r7c/CR7CDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class CR7CDevice::ReplyReader {
public:
    // Object kinds of the channel addresses the replies fill.
    static constexpr int kGainKind = 0;
    static constexpr int kSourceGainKind = 1;
    static constexpr int kDelayKind = 2;
    static constexpr int kEQKind = 3;
    static constexpr int kCompressorKind = 5;
    static constexpr int kDynamicEQKind = 6;
    static constexpr int kLimiterKind = 16;
    static constexpr int kSourceSelectKind = 17;

    // `channel` is the channel the frame names (object frames) or -1 until a reply's own channel word is read.
    ReplyReader(CR7CDevice& device, std::int32_t command, int channel, std::int32_t length, const std::uint8_t* payload)
        : m_device(device), m_command(command), m_channel(channel), m_length(length), m_data(payload)
    {}

    // ---- device-level replies (CR7CDeviceReadBack.cpp) ----
    void MeterReport();
    void ChannelState();
    // 181; a 180/182 acknowledgement whose first byte is 0 is read as one, but answers no read and is not counted.
    void OutputLocks(bool acknowledgement);
    void ModuleRecord();
    void Triplet();
    void SourceSets();
    void FirChunk();
    void FirNames();

    // ---- object frames (CR7CDeviceObjectMessages.cpp) ----
    void BlockReport(int kind);
    bool InputDump();
    bool OutputDump();

private:
    bool IsInput() const { return m_channel < kInputs; }
    // True when the payload holds `bytes`; otherwise the frame is logged as ignored.
    bool Holds(std::int64_t bytes) const;
    // Logs the frame as ignored; false.
    bool Refuse(const std::string& why) const;
    std::int32_t Int(int at) const;
    std::uint8_t Byte(int at) const { return m_data[at]; }
    std::string Text(int at, int size) const;

    // The value on {channel, kind, param, sub, extra} of this reader's channel.
    CParamValue Value(int kind, int param, int sub, std::int32_t value, std::int32_t type, int extra = 0) const;
    // Applies the value on {channel, kind, param, sub, extra} of this reader's channel.
    void Set(int kind, int param, int sub, std::int32_t value, std::int32_t type, int extra = 0);
    void SetHundredths(int kind, int param, int sub, std::int32_t value)
    {
        Set(kind, param, sub, value, PVT_HUNDREDTHS);
    }
    // A device-level value {-1, word2, id, word4, 0}.
    void SetDeviceLevel(int word2, int id, int word4, std::int32_t value);
    // A value of band slot `slot` of the channel in the current settings. The model names a band by the number it
    // shows and edits the one the panel selected: while the band is in use and its number leads back to it, the
    // value takes that road with the band selected for it (the previous selection is restored); a band slot the
    // addressing cannot reach is written directly.
    void SetBand(int slot, int param, std::int32_t value, std::int32_t type, int extra = 0);
    // The crossover filters, named by the band count (high-pass) and count + 1 (low-pass).
    void SetCrossover(bool lowPass, int param, std::int32_t value, std::int32_t type);
    int BandCount() const;
    // The band lock records the device last reported for this output, placed by the bands' numbers.
    void PlaceReportedBandLocks();
    CFilterDynObj& BandSlot(int slot);

    // Field groups the layouts share.
    // Gain at `at`, its mute and polarity bits in the byte at `flagsAt`.
    void Gain(int at, int flagsAt);
    // Type, frequency, gain, Q and bypass of a band record at `at`.
    void BandFields(int slot, int at, int qExtra);
    // Type, frequency and bypass (a byte at +8) of a crossover filter at `at`.
    void CrossoverFields(bool lowPass, int at);
    // The compressor's five words at `at`, its threshold relative to the maximum level.
    std::vector<CParamValue> CompressorValues(int at) const;
    void Compressor(int at);
    // The output limiter's fields of a channel state.
    std::vector<CParamValue> LimiterValues() const;
    // The output limiter's first section as reports and output dumps carry it, in the one-section form at `at`
    // (threshold relative to the maximum level, attack, release factor, clip threshold, clip release factor, mode).
    void LimiterFirstSection(int at);
    // A dynamic EQ band of 44 bytes at `at`.
    void DynamicBand(int band, int at);

    CR7CDevice& m_device;
    std::int32_t m_command;
    int m_channel;
    std::int32_t m_length;
    const std::uint8_t* m_data;
};
