#pragma once

#include "comm/dsp/CProcObj.h"
#include "comm/dsp/ProcObjLocks.h"

class CXPArchive;

// A gain stage: three gains and three on/off switches. Parameters: 0 gain, 1 to 3 switch bits 0 to 2 (on when
// the value's integer is 1), 4 gain2, 5 gain3 (0.01 dB), 6 the own lock byte.
class CGainObj : public CProcObj {
public:
    enum Layout : std::int32_t { kFullLayout = 1, kShortLayout = 2 };
    static constexpr int kFullBlockSize = 16;
    static constexpr int kShortBlockSize = 8;

    std::int32_t gain = 0;
    std::int32_t gain2 = 0;
    std::int32_t gain3 = 0;
    std::uint8_t flags = 0;
    std::uint8_t lockBits = 0;    // bit 0 gain, 1 switch 1, 2 switch 2, 7 everything
    CGainObjLock* lock = nullptr; // not owned; limits the gain and replaces the own lock byte
    std::int32_t layout = kFullLayout;

    // Version 1 and the values; layout and lock pointer are not stored. Archive errors end the record quietly.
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
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CGainObj>(*this); }

private:
    // Lock and hide masks of parameters 0 to 2; false for the others.
    bool LockMasks(std::int32_t paramId, std::uint32_t& lockMask, std::uint32_t& hideMask) const;
};
