#pragma once
// One input channel of the R7C processor: compressor, eight EQ band slots, high-pass, three dynamic EQ bands,
// gain, delay and eight source slots (a source select with its gain). A plain value; its blocks use their own
// lock bytes.

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CMeterObj.h"
#include "comm/dsp/CSourceSelectObj.h"

#include <array>

class CXPArchive;

class CR7CInputChannel {
public:
    static constexpr int kBands = 8;
    static constexpr int kDynamicBands = 3;
    static constexpr int kSources = 8;

    // The block defaults; every gain block in its short device form.
    CR7CInputChannel();
    // Version 1: bands, high-pass, dynamic EQ, compressor, gain, delay, source gains, source selects (650 bytes).
    // Another version reads nothing further; a short archive keeps what was read.
    void Serialize(CXPArchive& archive);
    // Clears the blocks' own lock bytes.
    void ClearLocks();

    CCompressorObj compressor;
    CMeterObj compressorMeter;
    std::array<CFilterDynObj, kBands> bands;
    CFilterObj highPass;
    std::array<CDEQObj, kDynamicBands> dynamicBands;
    std::array<CMeterObj, kDynamicBands> dynamicMeters;
    CGainObj gain;
    CDelayObj delay;
    CMeterObj levelMeter;
    std::array<CGainObj, kSources> sourceGains;
    std::array<CSourceSelectObj, kSources> sourceSelects;
};
