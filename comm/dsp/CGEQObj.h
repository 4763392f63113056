#pragma once

#include "comm/dsp/CProcObj.h"

#include <array>

class CXPArchive;

// A 28-band graphic EQ. Parameters: 0 the gain (0.01 dB) of the band named by the address's sub-index, 1 bypass
// (1 = bypassed), 2 flatten (write only: every band to 0). A band address outside 0 to 27 is refused: nothing
// is stored, read or sent.
class CGEQObj : public CProcObj {
public:
    static constexpr int kBands = 28;
    static constexpr int kBlockSize = 116;
    static constexpr std::int32_t kFlattenCommand = 2;

    std::array<std::int32_t, kBands> band{};
    std::uint8_t bypass = 0;
    std::uint8_t spare = 0;

    static bool IsBand(std::int32_t index) { return index >= 0 && index < kBands; }

    // Version 1 record: the 28 gains, bypass and spare.
    void Serialize(CXPArchive& archive);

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
    std::unique_ptr<CProcObj> Clone() const override { return std::make_unique<CGEQObj>(*this); }
};
