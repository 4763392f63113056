#pragma once
// The archive form of a Q5M settings record, built from the documented layouts of the record and of each block's
// file record, so that tests compare against the format rather than against the record's own output.

#include "devices/shared/CQ5MSettings.h"
#include "tests/core/GoldenBytes.h"

namespace q5m_test {

inline void Gain(GoldenBytes& out, const CGainObj& g)
{
    out.Int(1).Int(g.gain).Int(g.gain2).Int(g.gain3).Byte(g.flags).Byte(g.lockBits);
}
inline void Delay(GoldenBytes& out, const CDelayObj& d)
{
    out.Int(1).Int(d.delay).Int(d.delay2).Byte(d.lockBits);
}
inline void Filter(GoldenBytes& out, const CFilterObj& f)
{
    out.Int(1).Int(f.gain).Int(f.frequency).Int(f.q).Int(f.type).Byte(f.flags).Byte(f.lockBits);
}
inline void Dynamic(GoldenBytes& out, const CDEQObj& d)
{
    out.Int(1).Int(d.gain).Int(d.frequency).Int(d.q).Int(d.type).Int(d.threshold).Int(d.ratio).Int(d.attack);
    out.Int(d.release).Int(d.auxLevel).Int(std::int32_t(d.mode)).Byte(d.bypass).Byte(d.spare1).Byte(d.spare2);
}
inline void Limiter(GoldenBytes& out, const CLimiterObj& l)
{
    out.Int(1).Int(l.threshold).Int(l.attack).Int(l.releaseFactor).Int(l.clipThreshold).Int(l.clipReleaseFactor);
    out.Int(l.autoMode).Byte(l.lockBits);
}
inline void Compressor(GoldenBytes& out, const CCompressorObj& c)
{
    out.Int(1).Int(c.threshold).Int(c.ratio).Int(c.attack).Int(c.release).Int(c.knee).Int(c.spare);
}

// The record's bytes (without the archive header) under the given version word.
inline void Settings(GoldenBytes& out, CQ5MSettings& s, std::int32_t version = 2)
{
    out.Int(version);
    for (int c = 0; c < 12; ++c) {
        Gain(out, s.gains[std::size_t(c)]);
        Delay(out, s.delays[std::size_t(c)]);
    }
    for (int i = 0; i < 4; ++i) {
        for (int b = 0; b < 6; ++b)
            Filter(out, s.inputBands[std::size_t(i * 6 + b)]);
        Filter(out, s.inputHighPass[std::size_t(i)]);
        for (int b = 0; b < 2; ++b)
            Dynamic(out, s.inputDynamicBands[std::size_t(i * 2 + b)]);
        Compressor(out, s.compressors[std::size_t(i)]);
    }
    for (int o = 0; o < 8; ++o) {
        for (int b = 0; b < 8; ++b)
            Filter(out, s.outputBands[std::size_t(o * 8 + b)]);
        Filter(out, s.outputHighPass[std::size_t(o)]);
        Filter(out, s.outputLowPass[std::size_t(o)]);
        for (int b = 0; b < 2; ++b)
            Dynamic(out, s.outputDynamicBands[std::size_t(o * 2 + b)]);
        Limiter(out, s.limiters[std::size_t(o)]);
        for (int i = 0; i < 4; ++i)
            Gain(out, s.matrixGains[std::size_t(i * 8 + o)]);
    }
}

} // namespace q5m_test
