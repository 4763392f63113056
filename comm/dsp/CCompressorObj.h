#pragma once

#include "comm/dsp/CProcObj.h"

class CXPArchive;

// The input compressor of a channel. Parameters: 0 threshold (0.01 dB, absolute), 1 ratio (n:1), 2 attack and
// 3 release (microseconds), 4 knee (0.01 dB either side of the threshold). Attack and release set through 2 and 3
// hold each other in check: the release stays above twice the attack. A device keeps whatever pair it was given
// (a stored preset's block image may hold an attack of 60 ms beside a release of 100 ms), so its report of the
// pair goes through 5 (attack) and 6 (release): each is limited to its own range only and moves nothing else,
// and the views hear of it as 2 and 3. The device takes the threshold relative to its maximum level, which the
// owning settings record sets in maxLevel.
class CCompressorObj : public CProcObj {
public:
    static constexpr int kBlockSize = 24;
    static constexpr int kMessageSize = 21;
    static constexpr std::int32_t kMaxRelease = 720000;
    // The parameters a device's report of its attack and release sets.
    static constexpr std::int32_t kReportedAttack = 5;
    static constexpr std::int32_t kReportedRelease = 6;

    std::int32_t threshold = 0;
    std::int32_t ratio = 1;
    std::int32_t attack = 45000;
    std::int32_t release = kMaxRelease;
    std::int32_t knee = 400;
    std::int32_t spare = 0; // one byte on the wire, carried unchanged through images, messages and files
    std::int32_t maxLevel = 0;

    // Version 1 record; a loaded threshold is brought within the span below maxLevel whatever the record held.
    void Serialize(CXPArchive& archive);

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;
    bool IsValid() const override;
    bool HoldsRanges() const override { return true; }
    void LimitToRange() override;
    std::int32_t EditParam(std::int32_t paramId) const override
    {
        return paramId == kReportedAttack ? 2 : paramId == kReportedRelease ? 3 : paramId;
    }

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CCompressorObj>(*this); }
    // Attack and release as the device reports them, neither pushing the other.
    std::int32_t HeldParam(std::int32_t paramId) const override
    {
        return paramId == 2 ? kReportedAttack : paramId == 3 ? kReportedRelease : paramId;
    }
};
