#pragma once
// The archive form of an X9 settings record built from the documented block order through each block's own
// archive form, for tests that compare the program's records and files against the layout.

#include "devices/shared/CX9Settings.h"
#include "foundation/archive/CXPArchive.h"

#include <vector>

namespace x9_test {

// The record's archive with its stream header word first.
inline std::vector<char> SettingsArchive(CX9Settings& s)
{
    CXPArchive ar;
    ar.WriteInt(1);
    for (int c = 0; c < 8; ++c) {
        s.gains[std::size_t(c)].Serialize(ar);
        s.delays[std::size_t(c)].Serialize(ar);
    }
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 6; ++b)
            s.InputBand(i, b).Serialize(ar);
        s.inputFilters[std::size_t(i)].Serialize(ar);
        s.InputDynamicBand(i, 0).Serialize(ar);
        s.InputDynamicBand(i, 1).Serialize(ar);
        s.compressors[std::size_t(i)].Serialize(ar);
    }
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 8; ++b)
            s.OutputBand(k, b).Serialize(ar);
        s.outputHighPass[std::size_t(k)].Serialize(ar);
        s.outputLowPass[std::size_t(k)].Serialize(ar);
        s.OutputDynamicBand(k, 0).Serialize(ar);
        s.OutputDynamicBand(k, 1).Serialize(ar);
        s.limiters[std::size_t(k)].Serialize(ar);
        for (int j = 0; j < 4; ++j)
            s.MatrixGain(j, k).Serialize(ar);
    }
    return ar.ReadAll();
}

// The same for a record the caller keeps unchanged.
inline std::vector<char> SettingsBytes(const CX9Settings& settings)
{
    CX9Settings copy = settings;
    return SettingsArchive(copy);
}

} // namespace x9_test
