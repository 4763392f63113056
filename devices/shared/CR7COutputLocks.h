#pragma once
// The lock and limit records of one output channel of the family whose outputs carry them: gain, delay, sixteen
// EQ bands, high-pass, low-pass and limiter. Loudspeaker modules carry one per module channel, whichever family
// loads them, so it lives beside the device base. A plain value.

#include "comm/dsp/ProcObjLocks.h"

#include <array>

class CXPArchive;

class CR7COutputLocks {
public:
    static constexpr int kBands = 16;

    CR7COutputLocks() { Reset(); }
    // Every limit to its default, every flag word 0.
    void Reset();
    // Version 1. On load, the record and each member read further only behind their own version word 1; a short
    // archive keeps what was read.
    void Serialize(CXPArchive& archive);

    CGainObjLock gain;
    CDelayObjLock delay;
    std::array<CFilterDynObjLock, kBands> bands;
    CFilterObjLock highPass;
    CFilterObjLock lowPass;
    CDBLimiterObjLock limiter;
};

// The lock records of the eight outputs of one preset.
struct CR7CPresetLocks {
    std::array<CR7COutputLocks, 8> outputs;
};
