#pragma once
// One output channel of the family whose outputs carry their own source slots and FIR filter: EQ bands,
// crossover filters, two-band limiter, gain, delay, source slots and 1024 FIR taps. Loudspeaker modules carry
// one per module channel, whichever family loads them, so it lives beside the device base. A plain value (about
// 4 KB: prefer the heap for many).

#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CMeterObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "foundation/types/CUTF8String.h"

#include <array>
#include <cstdint>

class CR7COutputLocks;
class CXPArchive;

// A source select's archive form: version 1, the source, the kind (its enable byte). Another version reads nothing
// further; archive errors end the record quietly, keeping what was read.
void SerializeSourceSelect(CXPArchive& archive, CSourceSelectObj& select);

class CR7COutputChannel {
public:
    static constexpr int kBands = 16;
    static constexpr int kSources = 8;
    static constexpr int kFirTaps = 1024;

    CR7COutputChannel();
    // Copies every block with its lock binding.
    CR7COutputChannel(const CR7COutputChannel&) = default;
    // Copies every value; this channel keeps its own lock bindings.
    CR7COutputChannel& operator=(const CR7COutputChannel& other);

    // Points gain, delay, the 16 bands, both crossover filters and the limiter at the matching members of
    // `locks`; null unbinds them, and each block then uses its own lock byte. The record must outlive the channel.
    void BindLocks(CR7COutputLocks* locks);
    CR7COutputLocks* GetBoundLocks() const { return m_locks; }

    // The channel's defaults; FIR taps, FIR name and lock bindings stay.
    void SetDefaults();
    // Version 1: bands, high-pass, low-pass, limiter, gain, delay, source gains, source selects, FIR taps, FIR
    // name. Another version reads nothing further; a short archive keeps what was read.
    void Serialize(CXPArchive& archive);
    // Clears the blocks' own lock bytes; the bound lock record is not touched.
    void ClearLocks();

    std::array<CFilterDynObj, kBands> bands;
    CFilterObj highPass;
    CFilterObj lowPass;
    CDBLimiterObj limiter;
    CMeterObj limiterMeter; // gain reduction; run-time only, like the level meter
    CGainObj gain;
    CDelayObj delay;
    std::array<CGainObj, kSources> sourceGains;
    std::array<CSourceSelectObj, kSources> sourceSelects;
    std::array<std::int32_t, kFirTaps> firCoefficients{};
    CUTF8String firName;
    CMeterObj levelMeter;

private:
    CR7COutputLocks* m_locks = nullptr;
};
