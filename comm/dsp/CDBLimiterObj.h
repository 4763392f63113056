#pragma once

#include "comm/dsp/CProcObj.h"
#include "comm/dsp/ProcObjLocks.h"

class CXPArchive;

// The output limiter of the family whose outputs can split the signal into two bands, each with its own limiter
// settings. Parameters: 0 split frequency (0.01 Hz), 1 threshold1, 4 threshold2 (0.01 dB, absolute), 2 attack1,
// 5 attack2 (microseconds), 3 and 6 release factors, 7 and 9 clip thresholds (0.01 dB), 8 and 10 clip release
// factors, 11 automatic mode, 12 band mode (0 one band, 1 two bands split at the split frequency), 13 and 14 set
// attack1 and attack2 from a frequency (AttackFromFrequency), 15 the automatic mode as a device reports it. Band 2
// and the split exist only in two-band mode; the release and clip release settings only outside automatic mode.
// Switched on through 11, the automatic mode resets the release factors and clip thresholds of both sections; a
// device reports what it holds beside the mode itself, so its report of the mode goes through 15: the mode alone,
// locked and shown as 11.
//
// The device model hands each limiter its lock record before the limiter is used; the record's limits bound the
// thresholds and its flag word locks and hides parameters. Without a record nothing is limited or locked.
class CDBLimiterObj : public CProcObj {
public:
    static constexpr int kBlockSize = 48;
    static constexpr int kMessageSize = 46;
    static constexpr std::int32_t kDefaultSplitFrequency = 200000;
    static constexpr std::int32_t kAutoMode = 11;
    // The parameter a device's report of its automatic mode sets.
    static constexpr std::int32_t kReportedAutoMode = 15;

    std::int32_t splitFrequency = kDefaultSplitFrequency;
    std::int32_t threshold1 = 0;
    std::int32_t attack1 = 45000;
    std::int32_t releaseFactor1 = 16;
    std::int32_t threshold2 = 0;
    std::int32_t attack2 = 45000;
    std::int32_t releaseFactor2 = 16;
    std::int32_t clipThreshold1 = 400;
    std::int32_t clipReleaseFactor1 = 16;
    std::int32_t clipThreshold2 = 400;
    std::int32_t clipReleaseFactor2 = 16;
    std::uint8_t autoMode = 1;
    std::uint8_t bandMode = 0;
    CDBLimiterObjLock* lock = nullptr; // not owned
    std::int32_t maxLevel = 0;

    CDBLimiterObj() = default;
    // Copies everything, the lock pointer included.
    CDBLimiterObj(const CDBLimiterObj&) = default;
    // Copies every value; the copy belongs to no lock record until its owner gives it one.
    CDBLimiterObj& operator=(const CDBLimiterObj& other);

    // Version 1 record. Loaded clip settings and factors out of range take their defaults, and both thresholds
    // are brought within the span below maxLevel.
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
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CDBLimiterObj>(*this); }
    // The mode as the device reports it: a switch to automatic resets nothing the device kept.
    std::int32_t HeldParam(std::int32_t paramId) const override
    {
        return paramId == kAutoMode ? kReportedAutoMode : paramId;
    }

private:
    std::uint32_t Flags() const { return lock ? lock->flags : 0u; }
    // The parameter whose lock bits and editing rule an id follows: the reported mode follows the mode.
    static std::int32_t Governing(std::int32_t paramId) { return paramId == kReportedAutoMode ? kAutoMode : paramId; }
};
