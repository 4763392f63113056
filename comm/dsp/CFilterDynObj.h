#pragma once

#include "comm/dsp/CFilterObj.h"

// An EQ band that can be switched in and out of use and carries a band number, with per-band limits and locks
// from its lock record. Parameters as CFilterObj, without the own lock byte (6), plus 7 band state and 8 band
// number (from the value's hundredths field).
class CFilterDynObj : public CFilterObj {
public:
    std::int32_t bandState = -1;
    std::int8_t bandNumber = -1;           // -1: no number given
    CFilterDynObjLock* bandLock = nullptr; // not owned

    CFilterDynObj() = default;
    // Copies everything, the lock pointers included.
    CFilterDynObj(const CFilterDynObj&) = default;
    // Copies the values; the copy belongs to no lock record.
    CFilterDynObj& operator=(const CFilterDynObj& other);

    std::int32_t GetBandState() const { return bandState; }
    void SetBandState(std::int32_t state) { bandState = state; }
    std::int8_t GetBandNumber() const { return bandNumber; }
    void SetBandNumber(std::int8_t number) { bandNumber = number; }
    bool HasNoBandNumber() const { return bandNumber == -1; }
    // No lock or hide bit of the record is set (true without a record).
    bool IsFullyUnlocked() const;
    // The bypass switch is neither locked nor hidden by the record (true without a record).
    bool IsParam5Editable() const;

    // CFilterObj
    void Serialize(CXPArchive& archive) override;
    int ReadShortBlock(const std::uint8_t* data) override;
    int WriteShortBlock(std::uint8_t* data) const override;

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;

protected:
    // CProcObj
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CFilterDynObj>(*this); }

    // CFilterObj
    LockState LockStateOf(std::int32_t paramId) const override;
    void StoreGain(std::int32_t value) override;
    std::int32_t LimitFrequencyByLock(std::int32_t value) const override;
    std::int32_t LimitQByLock(std::int32_t value) const override;
    bool StoreExtra(const CParamValue& value) override;
    std::vector<std::uint8_t> MessagePayload(const CParamAddress& address) const override;

private:
    bool RecordLocks(std::uint32_t bits) const { return bandLock && (bandLock->flags & (kLockAll | bits)) != 0; }
};
