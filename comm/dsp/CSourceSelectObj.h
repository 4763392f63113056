#pragma once

#include "comm/dsp/CProcObj.h"

// One failover entry of an input's source list: which source, and whether the entry is in use. Parameters:
// 0 source, 1 enable, both integers. The address's sub-index is the entry's priority position.
class CSourceSelectObj : public CProcObj {
public:
    static constexpr int kBlockSize = 8;

    std::int32_t source = 0;
    std::uint8_t enable = 0; // 0: the entry is not used

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;
    bool IsParamEditable(const CParamAddress& address) const override;

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CSourceSelectObj>(*this); }
};
