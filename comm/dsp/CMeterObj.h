#pragma once

#include "comm/dsp/CProcObj.h"

// A level meter. Parameter 0 is the level in 0.01 dB, reported by the device; it is never sent.
class CMeterObj : public CProcObj {
public:
    std::int32_t level = 0;

    // CProcObj
    CParamValue GetValue(const CParamAddress& address) const override;
    int ReadBlock(const std::uint8_t* data) override;
    int WriteBlock(std::uint8_t* data) const override;
    void SetDefaults() override;
    bool IsValid() const override;

protected:
    // CProcObj
    std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                               CParamChanges* changes) override;
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CMeterObj>(*this); }
};
