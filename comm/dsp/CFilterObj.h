#pragma once

#include "comm/dsp/CProcObj.h"
#include "comm/dsp/FilterType.h"
#include "comm/dsp/ProcObjLocks.h"

class CXPArchive;

// One parametric EQ band, shelf, notch, all-pass or phase filter, or one crossover high- or low-pass filter.
// Parameters: 1 gain (0.01 dB), 2 frequency (0.01 Hz), 3 Q (hundredths; degrees for FT_PHASE), 4 type,
// 5 bypass switch (1 = bypassed), 6 the own lock byte. Gain, frequency, Q and the bypass switch are limited to
// the type's range, and a type change brings Q and frequency into the new type's; only a type no device knows is
// refused (CProcObj::SetValue). A user's type change through 4 starts a shelf, pass or phase filter from its own Q;
// a device keeps the Q it can, so its report of the type goes through 9: the type, the other fields kept within
// its ranges and left to their own reports, locked and shown as 4.
class CFilterObj : public CProcObj {
public:
    static constexpr int kBlockSize = 16;
    static constexpr int kShortBlockSize = 8;
    static constexpr std::int32_t kTypeParam = 4;
    // The parameter a device's report of the type sets.
    static constexpr std::int32_t kReportedType = 9;

    std::int32_t gain = 0;
    std::int32_t frequency = 100000;
    std::int32_t q = 300;
    std::int32_t type = FT_PARAMETRIC;
    std::uint8_t flags = 0;         // 1: the band is bypassed
    std::uint8_t lockBits = 0;      // bit 0 gain, 1 frequency, 2 Q, 3 type, 4 flags, 7 everything
    CFilterObjLock* lock = nullptr; // not owned; its limits bind any type, its flags only crossovers

    CFilterObj() = default;
    // Copies everything, the lock pointer included.
    CFilterObj(const CFilterObj&) = default;
    // Copies the values; the copy belongs to no lock record.
    CFilterObj& operator=(const CFilterObj& other);

    // The defaults, then the given frequency.
    virtual void ResetToFrequency(std::int32_t newFrequency);
    // A crossover filter at its factory state: no gain, Q 1.00, unlocked, the given frequency, type and bypass.
    void ResetToCrossover(std::int32_t newFrequency, std::int32_t newType, bool bypassed);
    // Version 1 record. Whatever was read, Q and frequency are then brought within their type's range.
    virtual void Serialize(CXPArchive& archive);
    // The 8-byte image without gain and Q.
    virtual int ReadShortBlock(const std::uint8_t* data);
    virtual int WriteShortBlock(std::uint8_t* data) const;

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
    bool HoldsUnknownCode() const override { return !IsKnownFilterType(type); }

    // Range of each value for a type.
    static std::int32_t LimitGainByType(std::int32_t value, std::int32_t type);
    static std::int32_t LimitFrequencyByType(std::int32_t value, std::int32_t type);
    static std::int32_t LimitQByType(std::int32_t value, std::int32_t type);
    // The frequency as the device takes it: 1000 (10 Hz) or less goes out as 0.
    static std::int32_t WireFrequency(std::int32_t value) { return value <= 1000 ? 0 : value; }

    std::int32_t EditParam(std::int32_t paramId) const override { return Governing(paramId); }

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CFilterObj>(*this); }

    struct LockState {
        bool editable = false;
        bool hidden = false;
        bool locked = false;
    };
    virtual LockState LockStateOf(std::int32_t paramId) const;

    // The steps a dynamic band changes: its lock record's limits and locks.
    virtual void StoreGain(std::int32_t value);
    virtual std::int32_t LimitFrequencyByLock(std::int32_t value) const;
    virtual std::int32_t LimitQByLock(std::int32_t value) const { return value; }
    // Parameters beyond 1 to 5; false for an id the block does not know.
    virtual bool StoreExtra(const CParamValue& value);
    virtual std::vector<std::uint8_t> MessagePayload(const CParamAddress& address) const;

    // The limits a file load applies.
    void ApplyLoadLimits();
    // `startFromTypeQ`: the user's change, which starts the band from the new type's own Q.
    void SetType(std::int32_t newType, const CParamAddress& address, CParamChanges* changes, bool startFromTypeQ);
    // The parameter whose lock bit and editing rule an id follows: the reported type follows the type.
    static std::int32_t Governing(std::int32_t paramId) { return paramId == kReportedType ? kTypeParam : paramId; }
    // CProcObj: gain, frequency and Q as a device holds them, within the type's ranges but not a lock record's
    // limits, and the type as it reports it.
    std::int32_t HeldParam(std::int32_t paramId) const override;

private:
    static constexpr std::int32_t kHeldGain = 10;
    static constexpr std::int32_t kHeldFrequency = 11;
    static constexpr std::int32_t kHeldQ = 12;
};
