#pragma once

#include "comm/dsp/CProcObj.h"
#include "comm/dsp/ProcObjLocks.h"

class CXPArchive;

// A delay. Parameters: 0 delay, 1 delay2 (microseconds), 2 the own lock byte, all from the value's integer.
class CDelayObj : public CProcObj {
public:
    static constexpr int kBlockSize = 12;
    static constexpr std::int32_t kMaxDelay = 1300000;

    std::int32_t delay = 0;
    std::int32_t delay2 = 0;
    std::uint8_t lockBits = 0;     // bit 0 delay, bit 7 everything
    CDelayObjLock* lock = nullptr; // not owned; limits the delay and replaces the own lock byte

    // Version 1 and the values; the lock pointer is not stored. Archive errors end the record quietly.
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

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CDelayObj>(*this); }
};
