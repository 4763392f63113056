#pragma once

#include "comm/dsp/CProcObj.h"

class CXPArchive;

// The attack (microseconds) that suits a signal of the given frequency (0.01 Hz): a few periods of it, in
// steps. The limiters offer it to set the attack from a crossover frequency. Compares unsigned, so a negative
// frequency counts as a very high one.
std::int32_t AttackFromFrequency(std::int32_t frequency);

// The output limiter of the families other than the one with two-band limiters. Parameters: 0 threshold
// (0.01 dB, absolute), 1 attack (microseconds), 2 release factor (release as a multiple of the attack), 3 clip
// threshold (0.01 dB above the threshold), 4 clip release factor, 5 automatic mode (1: the device picks release
// and clip settings itself, so 1 to 4 cannot be edited), 6 sets the attack from a frequency (AttackFromFrequency),
// 7 the own lock byte (bit n locks and hides parameter n, bit 7 everything). Switched on through 5, the automatic
// mode resets the release factors and the clip threshold; a device reports the block it holds whole, so its report
// of the mode goes through 8: the mode alone, locked and shown as 5, the other fields left to their own reports.
// The device takes the threshold relative to its maximum level, which the owning settings record sets in maxLevel.
class CLimiterObj : public CProcObj {
public:
    static constexpr int kBlockSize = 28;
    static constexpr int kMessageSize = 25;
    static constexpr std::int32_t kAutoMode = 5;
    // The parameter a device's report of its automatic mode sets.
    static constexpr std::int32_t kReportedAutoMode = 8;

    std::int32_t threshold = 0;
    std::int32_t attack = 45000;
    std::int32_t releaseFactor = 16;
    std::int32_t clipThreshold = 400;
    std::int32_t clipReleaseFactor = 16;
    std::int32_t autoMode = 1;
    std::uint8_t lockBits = 0;
    std::int32_t maxLevel = 0;

    // Version 1 record. Loaded clip settings and factors out of range take their defaults, and the threshold is
    // brought within the span below maxLevel.
    void Serialize(CXPArchive& archive);

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;
    bool IsParamEditable(const CParamAddress& address) const override;
    bool IsParamHidden(const CParamAddress& address) const override;
    bool IsParamLocked(const CParamAddress& address) const override;
    bool IsValid() const override;
    bool HoldsRanges() const override { return true; }
    void LimitToRange() override;
    std::int32_t EditParam(std::int32_t paramId) const override { return Governing(paramId); }

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CLimiterObj>(*this); }
    // The mode as the device reports it: a switch to automatic resets nothing the device kept.
    std::int32_t HeldParam(std::int32_t paramId) const override
    {
        return paramId == kAutoMode ? kReportedAutoMode : paramId;
    }

private:
    // Parameters 0 to 5 carry a lock bit; the others are never locked nor editable.
    static bool HasLockBit(std::int32_t paramId) { return paramId >= 0 && paramId <= 5; }
    // The parameter whose lock bit and editing rule an id follows: the reported mode follows the mode.
    static std::int32_t Governing(std::int32_t paramId) { return paramId == kReportedAutoMode ? kAutoMode : paramId; }
    bool LockedByByte(std::int32_t paramId) const;
};
