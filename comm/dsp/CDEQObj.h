#pragma once

#include "comm/dsp/CProcObj.h"
#include "comm/dsp/FilterType.h"

class CXPArchive;

// One band of the dynamic EQ. Parameters: 1 gain (largest boost or cut, 0.01 dB), 2 frequency, 3 Q, 4 type
// (0 to 2), 5 threshold (0.01 dB, absolute), 6 ratio, 7 attack, 8 release (microseconds), 9 aux level, 10 the
// low 28 bits of the mode (dynamic behaviour 1, 2, 4 or 8), 11 bypass, 12 the top 4 bits of the mode.
// The device takes the threshold relative to its maximum level, which the owning record sets in maxLevel.
class CDEQObj : public CProcObj {
public:
    static constexpr int kBlockSize = 44;
    static constexpr std::int32_t kThresholdSpan = 5200;

    std::int32_t gain = 1200;
    std::int32_t frequency = 100000;
    std::int32_t q = 300;
    std::int32_t type = FT_PARAMETRIC;
    std::int32_t threshold = 0;
    std::int32_t ratio = 8;
    std::int32_t attack = 45000;
    std::int32_t release = 720000;
    std::int32_t auxLevel = 0;
    std::uint32_t mode = 0x80000002u;
    std::uint8_t bypass = 1;
    std::uint8_t spare1 = 0; // carried unchanged through images, messages and files
    std::uint8_t spare2 = 0;
    std::int32_t maxLevel = 0;

    CDEQObj() = default;
    // Copies everything, maxLevel included.
    CDEQObj(const CDEQObj&) = default;
    // Copies the values; maxLevel belongs to the device the block sits in and stays.
    CDEQObj& operator=(const CDEQObj& other);

    // The defaults, then the given frequency.
    void ResetToFrequency(std::int32_t newFrequency);
    // Version 1 record. A loaded band is brought within range, and one still invalid then takes the defaults.
    void Serialize(CXPArchive& archive);

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    bool HoldsRanges() const override { return true; }
    void LimitToRange() override;
    bool HoldsUnknownCode() const override { return type < FT_PARAMETRIC || type > FT_HIGH_SHELF; }

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CDEQObj>(*this); }
    std::int32_t HeldParam(std::int32_t paramId) const override;

private:
    // Frequency, Q and type as a device holds them: a shelf's frequency and Q within the band's whole range, and a
    // type that leaves the Q and frequency the device kept.
    static constexpr std::int32_t kHeldFrequency = 13;
    static constexpr std::int32_t kHeldQ = 14;
    static constexpr std::int32_t kHeldType = 15;
};
