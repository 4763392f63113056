// Every processing block of every DSP family comes back equal through every road it travels: each block of the
// current settings and of a stored preset is given values unlike the factory's and unlike its neighbours' (one row
// inside the ranges, one row at the edges the block's set rule admits), and the settings then go through a
// settings image, the preset file, the library, the system file and a device (sent to the emulated device, which
// decodes and encodes them from its own layouts, and read back from it into a fresh device). Each road must give
// back every block as it was.

#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDBLimiterObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CDelayObj.h"
#include "comm/dsp/CFilterDynObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "comm/dsp/CSourceSelectObj.h"
#include "comm/dsp/FilterType.h"
#include "core/CCore.h"
#include "core/CLogWriter.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7b/CR7BDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/types/ErrorLog.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace block_paths {

// One block of a settings record, named as a failure reports it.
struct Block {
    std::string what;
    CProcObj* block;
};

class Blocks {
public:
    template <class Array>
    Blocks& Add(const std::string& what, Array& blocks)
    {
        for (std::size_t n = 0; n < blocks.size(); ++n)
            m_list.push_back({what + "[" + std::to_string(n) + "]", &blocks[n]});
        return *this;
    }
    Blocks& One(const std::string& what, CProcObj& block)
    {
        m_list.push_back({what, &block});
        return *this;
    }
    const std::vector<Block>& List() const { return m_list; }

private:
    std::vector<Block> m_list;
};

Blocks BlocksOf(CR7ASettings& s)
{
    Blocks b;
    b.Add("gains", s.gains).Add("inputPeq", s.inputPeq).Add("inputHighPass", s.inputHighPass);
    b.Add("inputDeq", s.inputDeq).Add("outputPeq", s.outputPeq).Add("outputHighPass", s.outputHighPass);
    b.Add("outputLowPass", s.outputLowPass).Add("delays", s.delays).Add("limiters", s.limiters);
    b.Add("compressors", s.compressors).Add("matrix", s.matrix).Add("inputGeq", s.inputGeq);
    return b;
}

Blocks BlocksOf(CQ5MSettings& s)
{
    Blocks b;
    b.Add("gains", s.gains).Add("inputBands", s.inputBands).Add("inputHighPass", s.inputHighPass);
    b.Add("inputDynamicBands", s.inputDynamicBands).Add("outputBands", s.outputBands);
    b.Add("outputHighPass", s.outputHighPass).Add("outputLowPass", s.outputLowPass);
    b.Add("outputDynamicBands", s.outputDynamicBands).Add("delays", s.delays).Add("limiters", s.limiters);
    b.Add("compressors", s.compressors).Add("matrixGains", s.matrixGains);
    return b;
}

// The X9 record has room for four inputs and four outputs; a model has fewer, and only its own channels travel.
Blocks BlocksOf(CX9Settings& s, int inputs, int outputs)
{
    Blocks b;
    const auto per = [&](const std::string& what, auto& blocks, int channels, int perChannel, int offset = 0) {
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < perChannel; ++k) {
                const std::size_t n = std::size_t((offset + c) * perChannel + k);
                b.One(what + "[" + std::to_string(n) + "]", blocks[n]);
            }
    };
    per("gains", s.gains, inputs, 1);
    per("gains", s.gains, outputs, 1, inputs);
    per("inputBands", s.inputBands, inputs, CX9Settings::kInputBands);
    per("inputFilters", s.inputFilters, inputs, 1);
    per("inputDynamicBands", s.inputDynamicBands, inputs, CX9Settings::kDynamicBands);
    per("outputBands", s.outputBands, outputs, CX9Settings::kOutputBands);
    per("outputHighPass", s.outputHighPass, outputs, 1);
    per("outputLowPass", s.outputLowPass, outputs, 1);
    per("outputDynamicBands", s.outputDynamicBands, outputs, CX9Settings::kDynamicBands);
    per("delays", s.delays, inputs, 1);
    per("delays", s.delays, outputs, 1, inputs);
    per("limiters", s.limiters, outputs, 1);
    per("compressors", s.compressors, inputs, 1);
    for (int i = 0; i < inputs; ++i)
        for (int o = 0; o < outputs; ++o) {
            const std::size_t n = std::size_t(i * CX9Settings::kOutputSlots + o);
            b.One("matrixGains[" + std::to_string(n) + "]", s.matrixGains[n]);
        }
    return b;
}

Blocks BlocksOf(CR7BSettings& s)
{
    Blocks b;
    b.Add("gains", s.gains).Add("offsetGains", s.offsetGains).Add("inputPeq", s.inputPeq);
    b.Add("inputHighPass", s.inputHighPass).Add("inputDeq", s.inputDeq).Add("outputPeq", s.outputPeq);
    b.Add("outputHighPass", s.outputHighPass).Add("outputLowPass", s.outputLowPass).Add("delays", s.delays);
    b.Add("limiters", s.limiters).Add("compressors", s.compressors).Add("matrix", s.matrix);
    b.Add("networkMatrix", s.networkMatrix);
    return b;
}

Blocks BlocksOf(CZKN52Settings& s)
{
    Blocks b;
    b.Add("outputGains", s.outputGains).Add("offsetGains", s.offsetGains).Add("eqBands", s.eqBands);
    b.Add("highPass", s.highPass).Add("lowPass", s.lowPass).Add("delays", s.delays).Add("limiters", s.limiters);
    b.Add("matrix", s.matrix).Add("inputGains", s.inputGains);
    return b;
}

Blocks BlocksOf(CR7CSettings& s)
{
    Blocks b;
    for (std::size_t i = 0; i < s.inputs.size(); ++i) {
        CR7CInputChannel& in = s.inputs[i];
        const std::string at = "inputs[" + std::to_string(i) + "].";
        b.One(at + "compressor", in.compressor).Add(at + "bands", in.bands).One(at + "highPass", in.highPass);
        b.Add(at + "dynamicBands", in.dynamicBands).One(at + "gain", in.gain).One(at + "delay", in.delay);
        b.Add(at + "sourceGains", in.sourceGains).Add(at + "sourceSelects", in.sourceSelects);
    }
    for (std::size_t o = 0; o < s.outputs.size(); ++o) {
        CR7COutputChannel& out = s.outputs[o];
        const std::string at = "outputs[" + std::to_string(o) + "].";
        b.Add(at + "bands", out.bands).One(at + "highPass", out.highPass).One(at + "lowPass", out.lowPass);
        b.One(at + "limiter", out.limiter).One(at + "gain", out.gain).One(at + "delay", out.delay);
        b.Add(at + "sourceGains", out.sourceGains).Add(at + "sourceSelects", out.sourceSelects);
    }
    for (std::size_t i = 0; i < s.triplets.size(); ++i)
        b.Add("triplets[" + std::to_string(i) + "].entries", s.triplets[i].entries);
    return b;
}

// ---- Values. `n` tells blocks apart; `edges` picks the row at the ends of the ranges the set rules admit.

template <std::size_t N>
std::int32_t Pick(const std::array<std::int32_t, N>& values, int n)
{
    return values[std::size_t(n) % N];
}

void FillGain(CGainObj& g, int n, bool edges)
{
    const bool full = g.layout == CGainObj::kFullLayout;
    if (edges) {
        const bool low = n % 2 == 0;
        g.gain = low ? -10000 : 1500;
        if (full) {
            g.gain2 = low ? 1500 : -3000;
            g.gain3 = low ? -3000 : 1500;
        }
        g.flags = std::uint8_t(low ? 3 : 1);
        return;
    }
    g.gain = -9000 + (n * 97) % 10400;
    if (full) {
        g.gain2 = -2900 + (n * 41) % 4300;
        g.gain3 = -2800 + (n * 43) % 4200;
    }
    g.flags = std::uint8_t(1 + n % 3);
}

void FillDelay(CDelayObj& d, int n, bool edges)
{
    if (edges) {
        d.delay = n % 2 == 0 ? CDelayObj::kMaxDelay : 0;
        d.delay2 = n % 2 == 0 ? 0 : CDelayObj::kMaxDelay;
        return;
    }
    d.delay = 1 + (n * 9973) % 1299000;
    d.delay2 = 7 + (n * 7717) % 1299000;
}

// A crossover slot keeps its kind (high- or low-pass alignment); its frequency, alignment and switch change.
void FillCrossover(CFilterObj& f, int n, bool edges)
{
    const std::int32_t kind = f.type / 100 * 100;
    if (edges) {
        f.frequency = n % 2 == 0 ? 1000 : 2000000;
        f.type = kind + (n % 2 == 0 ? 11 : 0);
    } else {
        f.frequency = 1100 + (n * 7919) % 1990000;
        f.type = kind + n % 12;
    }
    f.flags = std::uint8_t(f.flags == 0 ? 1 : 0);
}

struct FilterCase {
    std::int32_t type, frequency, gain, q;
};

void FillEqBand(CFilterObj& f, int n, bool edges)
{
    if (edges) {
        // The ends of each type's ranges, as the set rule limits them.
        static constexpr FilterCase kEdges[] = {
            {FT_PARAMETRIC, 2000, -3000, 40},
            {FT_PARAMETRIC, 2000000, 1500, 12800},
            {FT_LOW_SHELF, 1200000, -1500, 25},
            {FT_LOW_SHELF, 2000, 1500, 200},
            {FT_HIGH_SHELF, 10000, 1500, 200},
            {FT_HIGH_SHELF, 2000000, -1500, 25},
            {FT_HIGH_PASS, 2000, -1500, 25},
            {FT_LOW_PASS, 2000000, 1500, 300},
            {FT_PHASE, 2000, 0, 1},
            {FT_PHASE, 2000000, 0, 179},
            {FT_NOTCH, 2000, -1500, 12800},
            {FT_ALLPASS, 2000000, 1500, 40},
            {FT_BAND_PASS, 2000, -1500, 12800},
            {FT_LAST_EQ, 2000000, 1500, 40},
        };
        const FilterCase& c = kEdges[std::size_t(n) % std::size(kEdges)];
        f.type = c.type, f.frequency = c.frequency, f.gain = c.gain, f.q = c.q;
        f.flags = std::uint8_t(n % 2);
        return;
    }
    static constexpr std::array<std::int32_t, 11> kTypes = {FT_PARAMETRIC, FT_PARAMETRIC, FT_LOW_SHELF, FT_HIGH_SHELF,
                                                            FT_PARAMETRIC, FT_NOTCH,      FT_ALLPASS,   FT_BAND_PASS,
                                                            FT_HIGH_PASS,  FT_LOW_PASS,   FT_PHASE};
    f.type = Pick(kTypes, n);
    f.frequency = 10100 + (n * 7919) % 1000000;
    f.gain = f.type == FT_PARAMETRIC ? -2500 + (n * 37) % 3800 : -1400 + (n * 37) % 2800;
    if (f.type == FT_LOW_SHELF || f.type == FT_HIGH_SHELF)
        f.q = 30 + n % 150;
    else if (f.type == FT_HIGH_PASS || f.type == FT_LOW_PASS)
        f.q = 30 + n % 250;
    else if (f.type == FT_PHASE)
        f.q = 10 + n % 160;
    else
        f.q = 50 + (n * 13) % 5000;
    f.flags = std::uint8_t(n % 2);
}

void FillFilter(CFilterObj& f, int n, bool edges)
{
    if (IsCrossoverType(f.type))
        FillCrossover(f, n, edges);
    else
        FillEqBand(f, n, edges);
}

void FillDynamicBand(CDEQObj& d, int n, bool edges)
{
    const std::int32_t top = d.maxLevel;
    if (edges) {
        switch (n % 4) {
        case 0: // a low shelf at its lowest Q and frequency, every dynamics value at its lower end
            d.type = FT_LOW_SHELF, d.q = 25, d.frequency = 2000, d.gain = 600;
            d.threshold = top - CDEQObj::kThresholdSpan, d.ratio = 2, d.attack = 100, d.release = 200;
            break;
        case 1: // a high shelf at its highest Q and frequency, every dynamics value at its upper end
            d.type = FT_HIGH_SHELF, d.q = 200, d.frequency = 2000000, d.gain = 1800;
            d.threshold = top, d.ratio = 16, d.attack = 400000, d.release = 3000000;
            break;
        case 2:
            d.type = FT_PARAMETRIC, d.q = 40, d.frequency = 2000, d.gain = 1800;
            d.threshold = top, d.ratio = 2, d.attack = 400000, d.release = 200;
            break;
        default:
            d.type = FT_PARAMETRIC, d.q = 12800, d.frequency = 2000000, d.gain = 600;
            d.threshold = top - CDEQObj::kThresholdSpan, d.ratio = 16, d.attack = 100, d.release = 3000000;
            break;
        }
        d.mode = n % 2 == 0 ? 0x80000008u : 0x00000001u;
        d.bypass = std::uint8_t(n % 2);
        d.auxLevel = n % 2 == 0 ? -1200 : 1200;
        return;
    }
    d.type = n % 3;
    d.q = d.type == FT_PARAMETRIC ? 50 + (n * 13) % 5000 : 45 + n % 150;
    d.frequency = 12000 + (n * 7919) % 900000;
    d.gain = 601 + (n * 17) % 1190;
    d.threshold = top - 100 - (n * 29) % 5000;
    d.ratio = 3 + n % 13;
    d.attack = 150 + (n * 997) % 390000;
    d.release = 250 + (n * 7331) % 2900000;
    d.auxLevel = -600 + (n * 7) % 1200;
    static constexpr std::array<std::uint32_t, 4> kModes = {0x10000001u, 0x80000004u, 0x40000008u, 0x00000002u};
    d.mode = kModes[std::size_t(n) % kModes.size()];
    d.bypass = std::uint8_t(n % 2);
}

void FillCompressor(CCompressorObj& c, int n, bool edges)
{
    const std::int32_t top = c.maxLevel;
    if (edges) {
        switch (n % 4) {
        case 0: // the shortest attack and release the set rule keeps
            c.threshold = top - 5200, c.ratio = 1, c.attack = 100, c.release = 200, c.knee = 0;
            break;
        case 1: // the longest attack the block keeps, with the shortest release the set rule leaves beside it
            c.threshold = top, c.ratio = 16, c.attack = 100000, c.release = 200001, c.knee = 1200;
            break;
        case 2:
            c.threshold = top, c.ratio = 16, c.attack = 100000, c.release = CCompressorObj::kMaxRelease, c.knee = 1200;
            break;
        default: // a pair a device holds though a user's edit could not leave it: the release under twice the attack
            c.threshold = top - 100, c.ratio = 4, c.attack = 60000, c.release = 100000, c.knee = 600;
            break;
        }
        return;
    }
    c.threshold = top - 200 - (n * 31) % 4900;
    c.ratio = 2 + n % 15;
    c.attack = 200 + (n * 577) % 90000;
    c.release = std::min(CCompressorObj::kMaxRelease, 2 * c.attack + 5000 + (n * 13) % 100000);
    if (n % 3 == 0) // as a device may hold it: the release under twice the attack
        c.release = c.attack + c.attack / 2 + 300;
    c.knee = 1 + (n * 7) % 1190;
}

void FillLimiter(CLimiterObj& l, int n, bool edges)
{
    const std::int32_t top = l.maxLevel;
    l.autoMode = 0;
    if (edges) {
        const bool low = n % 2 == 0;
        l.threshold = low ? -3000 : top;
        l.attack = low ? 100 : 100000;
        l.releaseFactor = low ? 2 : 32;
        l.clipThreshold = low ? 1200 : 200;
        l.clipReleaseFactor = low ? 32 : 2;
        return;
    }
    l.threshold = -2900 + (n * 53) % (top + 2900);
    l.attack = 100 + (n * 331) % 99000;
    l.releaseFactor = 2 + n % 14;
    l.clipThreshold = 210 + (n * 7) % 990;
    l.clipReleaseFactor = 17 + n % 15;
}

void FillTwoBandLimiter(CDBLimiterObj& l, int n, bool edges)
{
    const std::int32_t top = l.maxLevel;
    l.autoMode = 0;
    l.bandMode = 1;
    if (edges) {
        const bool low = n % 2 == 0;
        l.splitFrequency = low ? 2000 : 2000000;
        l.threshold1 = low ? -3000 : top, l.threshold2 = low ? top : -3000;
        l.attack1 = low ? 100 : 100000, l.attack2 = low ? 100000 : 100;
        l.releaseFactor1 = low ? 2 : 32, l.releaseFactor2 = low ? 32 : 2;
        l.clipThreshold1 = low ? 200 : 1200, l.clipThreshold2 = low ? 1200 : 200;
        l.clipReleaseFactor1 = low ? 32 : 2, l.clipReleaseFactor2 = low ? 2 : 32;
        return;
    }
    l.splitFrequency = 2500 + (n * 7919) % 1900000;
    l.threshold1 = -2900 + (n * 53) % (top + 2900), l.threshold2 = -2800 + (n * 59) % (top + 2800);
    l.attack1 = 100 + (n * 331) % 99000, l.attack2 = 150 + (n * 337) % 99000;
    l.releaseFactor1 = 2 + n % 14, l.releaseFactor2 = 17 + n % 15;
    l.clipThreshold1 = 210 + (n * 7) % 990, l.clipThreshold2 = 250 + (n * 11) % 900;
    l.clipReleaseFactor1 = 17 + n % 15, l.clipReleaseFactor2 = 3 + n % 13;
}

void FillGraphicEq(CGEQObj& g, int n, bool edges)
{
    for (std::size_t b = 0; b < g.band.size(); ++b)
        g.band[b] = edges ? (b % 2 == 0 ? -1500 : 1500) : -1200 + std::int32_t((std::size_t(n) * 28 + b) * 37 % 2400);
    g.bypass = 1;
}

// The enable byte is the source's kind (1 analogue, 2 AES, 3 Dante, 4 failover, 5 input processing, 6 output
// processing); the source is a channel of that kind.
void FillSourceSelect(CSourceSelectObj& s, int n, bool edges)
{
    s.enable = std::uint8_t(edges ? (n % 2 == 0 ? 1 : 6) : 1 + n % 6);
    s.source = edges ? (n % 2 == 0 ? 7 : 1) : 1 + n % 7;
}

void Fill(CProcObj& block, int n, bool edges)
{
    if (auto* p = dynamic_cast<CGainObj*>(&block))
        FillGain(*p, n, edges);
    else if (auto* p = dynamic_cast<CDelayObj*>(&block))
        FillDelay(*p, n, edges);
    else if (auto* p = dynamic_cast<CFilterObj*>(&block))
        FillFilter(*p, n, edges);
    else if (auto* p = dynamic_cast<CDEQObj*>(&block))
        FillDynamicBand(*p, n, edges);
    else if (auto* p = dynamic_cast<CCompressorObj*>(&block))
        FillCompressor(*p, n, edges);
    else if (auto* p = dynamic_cast<CLimiterObj*>(&block))
        FillLimiter(*p, n, edges);
    else if (auto* p = dynamic_cast<CDBLimiterObj*>(&block))
        FillTwoBandLimiter(*p, n, edges);
    else if (auto* p = dynamic_cast<CGEQObj*>(&block))
        FillGraphicEq(*p, n, edges);
    else if (auto* p = dynamic_cast<CSourceSelectObj*>(&block))
        FillSourceSelect(*p, n, edges);
    else
        ADD_FAILURE() << "a block class the test does not fill";
}

// Every value a block holds, lock pointers and the owner's maximum level aside.
std::string Describe(const CProcObj& block)
{
    std::ostringstream s;
    if (auto* g = dynamic_cast<const CGainObj*>(&block))
        s << "gain " << g->gain << " gain2 " << g->gain2 << " gain3 " << g->gain3 << " flags " << int(g->flags)
          << " lockBits " << int(g->lockBits);
    else if (auto* d = dynamic_cast<const CDelayObj*>(&block))
        s << "delay " << d->delay << " delay2 " << d->delay2 << " lockBits " << int(d->lockBits);
    else if (auto* f = dynamic_cast<const CFilterObj*>(&block)) {
        s << "type " << f->type << " frequency " << f->frequency << " gain " << f->gain << " q " << f->q << " flags "
          << int(f->flags) << " lockBits " << int(f->lockBits);
        if (auto* b = dynamic_cast<const CFilterDynObj*>(&block))
            s << " bandState " << b->bandState << " bandNumber " << int(b->bandNumber);
    } else if (auto* e = dynamic_cast<const CDEQObj*>(&block))
        s << "type " << e->type << " frequency " << e->frequency << " gain " << e->gain << " q " << e->q
          << " threshold " << e->threshold << " ratio " << e->ratio << " attack " << e->attack << " release "
          << e->release << " auxLevel " << e->auxLevel << " mode " << e->mode << " bypass " << int(e->bypass)
          << " spare1 " << int(e->spare1) << " spare2 " << int(e->spare2);
    else if (auto* c = dynamic_cast<const CCompressorObj*>(&block))
        s << "threshold " << c->threshold << " ratio " << c->ratio << " attack " << c->attack << " release "
          << c->release << " knee " << c->knee << " spare " << c->spare;
    else if (auto* l = dynamic_cast<const CLimiterObj*>(&block))
        s << "threshold " << l->threshold << " attack " << l->attack << " releaseFactor " << l->releaseFactor
          << " clipThreshold " << l->clipThreshold << " clipReleaseFactor " << l->clipReleaseFactor << " autoMode "
          << l->autoMode << " lockBits " << int(l->lockBits);
    else if (auto* t = dynamic_cast<const CDBLimiterObj*>(&block))
        s << "split " << t->splitFrequency << " threshold1 " << t->threshold1 << " attack1 " << t->attack1
          << " releaseFactor1 " << t->releaseFactor1 << " threshold2 " << t->threshold2 << " attack2 " << t->attack2
          << " releaseFactor2 " << t->releaseFactor2 << " clipThreshold1 " << t->clipThreshold1
          << " clipReleaseFactor1 " << t->clipReleaseFactor1 << " clipThreshold2 " << t->clipThreshold2
          << " clipReleaseFactor2 " << t->clipReleaseFactor2 << " autoMode " << int(t->autoMode) << " bandMode "
          << int(t->bandMode);
    else if (auto* q = dynamic_cast<const CGEQObj*>(&block)) {
        s << "bands";
        for (std::int32_t b : q->band)
            s << ' ' << b;
        s << " bypass " << int(q->bypass) << " spare " << int(q->spare);
    } else if (auto* x = dynamic_cast<const CSourceSelectObj*>(&block))
        s << "source " << x->source << " kind " << int(x->enable);
    return s.str();
}

using Picture = std::vector<std::pair<std::string, std::string>>; // block name, its values

Picture PictureOf(const Blocks& blocks)
{
    Picture picture;
    for (const Block& b : blocks.List())
        picture.emplace_back(b.what, Describe(*b.block));
    return picture;
}

// What the channel answers carry, through which a device gives its current settings (and some families their
// stored presets): not the second gain and delay words, nor the blocks whose names hold one of `leftOut`.
Picture CarriedByChannelAnswers(Picture picture, const std::vector<std::string>& leftOut)
{
    std::erase_if(picture, [&](const auto& block) {
        return std::any_of(leftOut.begin(), leftOut.end(),
                           [&](const std::string& name) { return block.first.find(name) != std::string::npos; });
    });
    for (auto& [what, values] : picture) {
        std::istringstream in(values);
        std::string out, key, value;
        while (in >> key >> value) {
            if (key == "gain2" || key == "gain3" || key == "delay2")
                continue;
            out += (out.empty() ? "" : " ") + key + " " + value;
        }
        values = out;
    }
    return picture;
}

// Fills every block; block n of the record takes the values of `first + n`. A numbered EQ band is put in use
// under the number of its place: the device keeps only the bands in use.
void FillAll(const Blocks& blocks, int first, bool edges)
{
    int n = first;
    for (const Block& b : blocks.List()) {
        Fill(*b.block, n++, edges);
        // A matrix point and an R7C source slot switch only on and off (bit 0); an offset gain and a network
        // input gain are a gain alone.
        if (auto* gain = dynamic_cast<CGainObj*>(b.block)) {
            if (b.what.find("atrix") != std::string::npos || b.what.find("sourceGains") != std::string::npos)
                gain->flags &= 1;
            else if (b.what.rfind("offsetGains", 0) == 0 || b.what.rfind("inputGains", 0) == 0)
                gain->flags = 0;
        }
        if (auto* band = dynamic_cast<CFilterDynObj*>(b.block)) {
            band->bandState = 0;
            band->bandNumber = std::int8_t(std::stoi(b.what.substr(b.what.rfind('[') + 1)));
            // A band under the device's lock record holds only what the record's limits admit.
            if (const CFilterDynObjLock* lock = band->bandLock) {
                if (lock->qMinimum < lock->qMaximum)
                    band->q = std::clamp(band->q, lock->qMinimum, lock->qMaximum);
                if (lock->gainMinimum < lock->gainMaximum)
                    band->gain = std::clamp(band->gain, lock->gainMinimum, lock->gainMaximum);
            }
        }
        if (auto* gain = dynamic_cast<CGainObj*>(b.block);
            gain != nullptr && gain->lock != nullptr && gain->lock->minimum < gain->lock->maximum)
            gain->gain = std::clamp(gain->gain, gain->lock->minimum, gain->lock->maximum);
    }
}

// Names each block that came back otherwise (the first few in full) and how many did.
void ExpectSame(const Picture& sent, const Picture& back, const std::string& road)
{
    ASSERT_EQ(sent.size(), back.size());
    int differing = 0;
    std::string report;
    for (std::size_t n = 0; n < sent.size(); ++n) {
        if (sent[n].second == back[n].second)
            continue;
        if (++differing <= 8)
            report += "\n  " + sent[n].first + "\n    sent " + sent[n].second + "\n    back " + back[n].second;
    }
    EXPECT_EQ(differing, 0) << road << ": " << differing << " of " << sent.size() << " blocks differ" << report;
}

// ---- The families: their records, a stored slot, their files.

constexpr int kSlot = 2;

struct FamilyPaths {
    const char* name;
    std::int32_t model;
    std::unique_ptr<CDevice> (*make)(CCore& core, std::int32_t key, const CMACAddress& mac);
    Blocks (*current)(CDevice& device);
    // The slot's settings, stored from then on.
    Blocks (*storeSlot)(CDevice& device, int slot);
    bool (*isStored)(CDevice& device, int slot);
    bool (*savePreset)(CDevice& device, const std::filesystem::path& path);
    bool (*loadPreset)(CDevice& device, const std::filesystem::path& path);
    bool (*saveLibrary)(CDevice& device, const std::filesystem::path& path);
    bool (*loadLibrary)(CDevice& device, const std::filesystem::path& path);
    // The blocks the family's channel answers do not carry, by a part of their names.
    std::vector<std::string> answersLeaveOut = {};
};

template <class Device>
std::unique_ptr<CDevice> Make(CCore& core, std::int32_t model, std::int32_t key, const CMACAddress& mac)
{
    return MakeFamilyDevice<Device>(core, model, key, "Paths", mac);
}

template <class Device>
Device& As(CDevice& device)
{
    return dynamic_cast<Device&>(device);
}

// The families whose files are CFamilyPresetFiles's.
template <class Device>
constexpr auto kSavePreset =
    [](CDevice& d, const std::filesystem::path& p) { return As<Device>(d).WritePresetFile(p); };
template <class Device>
constexpr auto kLoadPreset = [](CDevice& d, const std::filesystem::path& p) { return As<Device>(d).ReadPresetFile(p); };
template <class Device>
constexpr auto kSaveLibrary =
    [](CDevice& d, const std::filesystem::path& p) { return As<Device>(d).WriteLibraryFile(p); };
template <class Device>
constexpr auto kLoadLibrary =
    [](CDevice& d, const std::filesystem::path& p) { return As<Device>(d).ReadLibraryFile(p); };

const FamilyPaths kFamilies[] = {
    {"R7A", 301, [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CR7ADevice>(c, 301, k, m); },
     [](CDevice& d) { return BlocksOf(As<CR7ADevice>(d).m_settings); },
     [](CDevice& d, int slot) {
         auto& r = As<CR7ADevice>(d);
         r.m_presetStored[std::size_t(slot)] = 1;
         return BlocksOf(r.m_presets.Edit(std::size_t(slot)));
     },
     [](CDevice& d, int slot) { return As<CR7ADevice>(d).IsPresetStored(slot); }, kSavePreset<CR7ADevice>,
     kLoadPreset<CR7ADevice>, kSaveLibrary<CR7ADevice>, kLoadLibrary<CR7ADevice>},
    {"Q5M", 201, [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CQ5MDevice>(c, 201, k, m); },
     [](CDevice& d) { return BlocksOf(As<CQ5MDevice>(d).GetCurrentSettings()); },
     [](CDevice& d, int slot) {
         auto& q = As<CQ5MDevice>(d);
         q.SetPresetValid(slot, true);
         return BlocksOf(*q.GetPresetSettings(slot));
     },
     [](CDevice& d, int slot) { return As<CQ5MDevice>(d).IsPresetValid(slot); }, kSavePreset<CQ5MDevice>,
     kLoadPreset<CQ5MDevice>, kSaveLibrary<CQ5MDevice>, kLoadLibrary<CQ5MDevice>},
    {"X9",
     226,
     [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CX9Device>(c, 226, k, m); },
     [](CDevice& d) { return BlocksOf(As<CX9Device>(d).GetCurrentSettings(), d.GetInputCount(), d.GetOutputCount()); },
     [](CDevice& d, int slot) {
         auto& x = As<CX9Device>(d);
         x.SetPresetValid(slot, true);
         return BlocksOf(*x.GetPresetSettings(slot), d.GetInputCount(), d.GetOutputCount());
     },
     [](CDevice& d, int slot) { return As<CX9Device>(d).IsPresetValid(slot); },
     kSavePreset<CX9Device>,
     kLoadPreset<CX9Device>,
     kSaveLibrary<CX9Device>,
     kLoadLibrary<CX9Device>,
     {"inputDynamicBands", "outputDynamicBands"}},
    {"R7B", 501, [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CR7BDevice>(c, 501, k, m); },
     [](CDevice& d) { return BlocksOf(As<CR7BDevice>(d).m_settings); },
     [](CDevice& d, int slot) {
         auto& r = As<CR7BDevice>(d);
         r.m_presetStored[std::size_t(slot)] = 1;
         return BlocksOf(r.m_presets.Edit(std::size_t(slot)));
     },
     [](CDevice& d, int slot) { return As<CR7BDevice>(d).IsPresetStored(slot); }, kSavePreset<CR7BDevice>,
     kLoadPreset<CR7BDevice>, kSaveLibrary<CR7BDevice>, kLoadLibrary<CR7BDevice>},
    {"ZKN52", 502, [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CZKN52Device>(c, 502, k, m); },
     [](CDevice& d) { return BlocksOf(As<CZKN52Device>(d).GetCurrentSettings()); },
     [](CDevice& d, int slot) {
         auto& z = As<CZKN52Device>(d);
         z.SetPresetValid(slot, true);
         return BlocksOf(*z.EditPresetSettings(slot));
     },
     [](CDevice& d, int slot) { return As<CZKN52Device>(d).IsPresetValid(slot); }, kSavePreset<CZKN52Device>,
     kLoadPreset<CZKN52Device>, kSaveLibrary<CZKN52Device>, kLoadLibrary<CZKN52Device>},
    {"R7C",
     CR7CDevice::kModel,
     [](CCore& c, std::int32_t k, const CMACAddress& m) { return Make<CR7CDevice>(c, CR7CDevice::kModel, k, m); },
     [](CDevice& d) { return BlocksOf(As<CR7CDevice>(d).GetCurrentSettings()); },
     [](CDevice& d, int slot) {
         auto& r = As<CR7CDevice>(d);
         r.SetPresetUsed(slot, true);
         return BlocksOf(*r.GetPresetSettings(slot));
     },
     [](CDevice& d, int slot) { return As<CR7CDevice>(d).IsPresetUsed(slot); },
     [](CDevice& d, const std::filesystem::path& p) { return As<CR7CDevice>(d).SavePresetFile(p); },
     [](CDevice& d, const std::filesystem::path& p) { return As<CR7CDevice>(d).LoadPresetFile(p); },
     [](CDevice& d, const std::filesystem::path& p) { return As<CR7CDevice>(d).SaveLibraryFile(p); },
     [](CDevice& d, const std::filesystem::path& p) { return As<CR7CDevice>(d).LoadLibraryFile(p); },
     // A channel's state carries its first four source slots.
     {"sourceGains[4]", "sourceGains[5]", "sourceGains[6]", "sourceGains[7]", "sourceSelects[4]", "sourceSelects[5]",
      "sourceSelects[6]", "sourceSelects[7]"}},
};

enum class Row { Inside, Edges };

// The program sends `device`'s settings and stored presets to an emulated device of its model, which takes them into
// its own records; `fresh()` then makes the device that takes the first one's place and MAC, and it reads them back
// from the emulated device. Answers that device, or null when a session did not end.
CDevice* ThroughADevice(CCore& core, CDevice& device, std::int32_t model, const std::function<CDevice&()>& fresh)
{
    FamilyOnline online;
    const std::array<std::uint8_t, 6> mac = {0x02, 0x50, 0, 0, 0, 12};
    CEmulatedDevice& emulated =
        online.EmulateFamily(CEmuDeviceConfig{CEmulator::DeviceAddress(0), EmuInfoRecord(model, mac, "Paths"), true});
    online.Use(device, emulated);
    online.Connect(core, 1);
    if (!FamilyOnline::RunUntil([&] { return device.IsOnline(); }) || !online.Settle()) {
        ADD_FAILURE() << "the settings were never sent";
        return nullptr;
    }
    online.Release();

    CDevice& other = fresh();
    online.Use(other, emulated);
    online.Connect(core, 0);
    if (!FamilyOnline::RunUntil([&] { return other.IsOnline(); }) || !online.Settle()) {
        ADD_FAILURE() << "the device was never read";
        return nullptr;
    }
    online.Release();
    return &other;
}

class BlockPathsTest : public ::testing::TestWithParam<std::tuple<FamilyPaths, Row>> {
protected:
    static constexpr std::int32_t kKey = 12;
    static constexpr std::int32_t kOtherKey = 13;

    BlockPathsTest()
    {
        core = std::make_unique<CCore>();
        device = CCoreTestAccess::AddDevice(*core, Family().make(*core, kKey, CMACAddress(0x02, 0x50, 0, 0, 0, 12)));
        const bool edges = std::get<1>(GetParam()) == Row::Edges;
        const Blocks current = Family().current(*device);
        FillAll(current, 0, edges);
        // The slot's blocks take other values than the current settings' blocks.
        const Blocks slot = Family().storeSlot(*device, kSlot);
        FillAll(slot, 7, edges);
        sentCurrent = PictureOf(current);
        sentSlot = PictureOf(slot);
    }
    ~BlockPathsTest() override { core.reset(); }

    const FamilyPaths& Family() const { return std::get<0>(GetParam()); }

    // A device of the same model that has never held the settings; with `sameMac` the device that did leaves the
    // system, and the new one takes its place and MAC.
    CDevice& Fresh(bool sameMac = false)
    {
        if (sameMac)
            core->RemoveDevice(kKey, false);
        fresh = CCoreTestAccess::AddDevice(
            *core, Family().make(*core, kOtherKey, CMACAddress(0x02, 0x50, 0, 0, 0, sameMac ? 12 : 13)));
        return *fresh;
    }

    // With `answers`, only what the channel answers carry is compared.
    void ExpectCurrent(CDevice& d, const std::string& road, bool answers = false)
    {
        const Picture back = PictureOf(Family().current(d));
        if (answers)
            ExpectSame(CarriedByChannelAnswers(sentCurrent, Family().answersLeaveOut),
                       CarriedByChannelAnswers(back, Family().answersLeaveOut), road + ", current settings");
        else
            ExpectSame(sentCurrent, back, road + ", current settings");
    }
    void ExpectSlot(CDevice& d, const std::string& road, bool answers = false)
    {
        ASSERT_TRUE(Family().isStored(d, kSlot)) << road << ": the slot is not stored";
        const Picture back = PictureOf(Family().storeSlot(d, kSlot));
        if (answers)
            ExpectSame(CarriedByChannelAnswers(sentSlot, Family().answersLeaveOut),
                       CarriedByChannelAnswers(back, Family().answersLeaveOut), road + ", stored slot");
        else
            ExpectSame(sentSlot, back, road + ", stored slot");
    }

    std::unique_ptr<CCore> core;
    CDevice* device = nullptr;
    CDevice* fresh = nullptr;
    Picture sentCurrent;
    Picture sentSlot;
    CScratchFolder folder;
};

TEST_P(BlockPathsTest, EveryBlockComesBackThroughASettingsImage)
{
    const std::unique_ptr<CSnapshotEntry> image = device->CreateSettingsImage();
    if (!image)
        GTEST_SKIP() << "the family keeps no settings images";
    CDevice& other = Fresh();
    ASSERT_TRUE(other.ApplySettingsImage(*image)) << "the image is refused";
    ExpectCurrent(other, "settings image");
}

TEST_P(BlockPathsTest, EveryBlockComesBackThroughThePresetFile)
{
    const auto path = folder / "preset";
    ASSERT_TRUE(Family().savePreset(*device, path));
    CDevice& other = Fresh();
    ASSERT_TRUE(Family().loadPreset(other, path)) << "the preset file is refused";
    ExpectCurrent(other, "preset file");
}

TEST_P(BlockPathsTest, EveryBlockComesBackThroughTheLibrary)
{
    const auto path = folder / "library";
    ASSERT_TRUE(Family().saveLibrary(*device, path));
    CDevice& other = Fresh();
    Family().loadLibrary(other, path);
    ExpectSlot(other, "library");
}

TEST_P(BlockPathsTest, EveryBlockComesBackThroughTheSystemFile)
{
    const auto path = folder / "system.vma";
    ASSERT_TRUE(core->SaveSystemFile(path));
    ASSERT_TRUE(core->OpenSystemFile(path));
    device = core->FindDevice(kKey);
    ASSERT_NE(device, nullptr);
    ExpectCurrent(*device, "system file");
    ExpectSlot(*device, "system file");
}

// The program sends its settings and stored presets to the emulated device, which takes them into its own records
// and answers a fresh device's reads from them: the device's block answers and its stored presets' answers.
TEST_P(BlockPathsTest, EveryBlockComesBackThroughADevice)
{
    CDevice* other = ThroughADevice(*core, *device, Family().model, [&]() -> CDevice& { return Fresh(true); });
    ASSERT_NE(other, nullptr);
    ExpectCurrent(*other, "device", true);
    ExpectSlot(*other, "device", true);
}

// ---- A band of a type no device knows costs only itself, on every road into the program.

// The first band of the blocks that is not a crossover filter.
CFilterObj* FirstEqBand(const Blocks& blocks)
{
    for (const Block& b : blocks.List())
        if (auto* band = dynamic_cast<CFilterObj*>(b.block); band != nullptr && !IsCrossoverType(band->type))
            return band;
    return nullptr;
}

constexpr std::int32_t kUnknownType = 13;

// Gives `band` a type no device knows and answers what the blocks must hold once it is mended: the band flat,
// bypassed and parametric at its frequency, every other block as it is.
Picture WithUnknownBand(const Blocks& blocks, CFilterObj& band)
{
    const CFilterObj held = band;
    band.type = FT_PARAMETRIC;
    band.gain = 0;
    band.flags = 1;
    band.q = CFilterObj::LimitQByType(band.q, FT_PARAMETRIC);
    band.frequency = CFilterObj::LimitFrequencyByType(band.frequency, FT_PARAMETRIC);
    Picture mended = PictureOf(blocks);
    band.gain = held.gain;
    band.flags = 0; // in use: the device would play it
    band.q = held.q;
    band.frequency = held.frequency;
    band.type = kUnknownType;
    return mended;
}

class UnknownBandTest : public ::testing::TestWithParam<FamilyPaths> {
protected:
    static constexpr std::int32_t kKey = 12;

    UnknownBandTest()
    {
        core = std::make_unique<CCore>();
        SetErrorLogWriter([this](const std::string& line) { lines.push_back(line); });
        // The model's log file holds what the process's earlier cases wrote.
        ClearLines();
        device = CCoreTestAccess::AddDevice(*core, GetParam().make(*core, kKey, CMACAddress(0x02, 0x50, 0, 0, 0, 12)));
        const Blocks current = GetParam().current(*device);
        FillAll(current, 0, false);
        const Blocks slot = GetParam().storeSlot(*device, kSlot);
        FillAll(slot, 7, false);
        CFilterObj* currentBand = FirstEqBand(current);
        CFilterObj* slotBand = FirstEqBand(slot);
        if (currentBand == nullptr || slotBand == nullptr) {
            ADD_FAILURE() << "the family has no EQ band";
            return;
        }
        wantCurrent = WithUnknownBand(current, *currentBand);
        wantSlot = WithUnknownBand(slot, *slotBand);
    }
    ~UnknownBandTest() override
    {
        SetErrorLogWriter({});
        core.reset();
    }

    CDevice& Fresh()
    {
        return *CCoreTestAccess::AddDevice(*core,
                                           GetParam().make(*core, kKey + 1, CMACAddress(0x02, 0x50, 0, 0, 0, 13)));
    }

    // What was logged since ClearLines: the lines of the records read from files, and the model's own log, where a
    // device writes what its answers needed.
    std::vector<std::string> Told() const
    {
        std::vector<std::string> told = lines;
        std::istringstream added(core->GetLog().GetContent().substr(logMark));
        for (std::string line; std::getline(added, line);)
            told.push_back(line);
        return told;
    }
    void ClearLines()
    {
        lines.clear();
        logMark = core->GetLog().GetContent().size();
    }
    // How many lines hold `part`.
    int LinesHolding(const std::string& part) const
    {
        const std::vector<std::string> told = Told();
        return int(std::count_if(told.begin(), told.end(),
                                 [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }
    // How many lines say that `count` bands were made flat and bypassed.
    int LinesTelling(int count) const
    {
        return LinesHolding(std::to_string(count) + " bands of a filter type no device knows, made flat and bypassed");
    }

    std::unique_ptr<CCore> core;
    CDevice* device = nullptr;
    Picture wantCurrent;
    Picture wantSlot;
    std::vector<std::string> lines;
    std::size_t logMark = 0;
    CScratchFolder folder;
};

// Each file road reads the band into a device that never held it: the band arrives mended, every other block as
// it was, and one line tells of it.
TEST_P(UnknownBandTest, AFileRoadMendsTheBandAndKeepsEveryOtherBlock)
{
    struct Road {
        const char* name;
        std::function<bool(CDevice& from, CDevice& to)> travel;
        bool slot; // the road carries the stored slot, not the current settings
    };
    const FamilyPaths& family = GetParam();
    const Road roads[] = {
        {"preset file",
         [&](CDevice& from, CDevice& to) {
             const auto path = folder / "preset";
             return family.savePreset(from, path) && family.loadPreset(to, path);
         },
         false},
        {"library",
         [&](CDevice& from, CDevice& to) {
             const auto path = folder / "library";
             if (!family.saveLibrary(from, path))
                 return false;
             family.loadLibrary(to, path);
             return true;
         },
         true},
        {"settings image",
         [&](CDevice& from, CDevice& to) {
             const std::unique_ptr<CSnapshotEntry> image = from.CreateSettingsImage();
             return image == nullptr || to.ApplySettingsImage(*image);
         },
         false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (road.name == std::string("settings image") && device->CreateSettingsImage() == nullptr)
            continue; // the family keeps no settings images
        ClearLines();
        CDevice& other = Fresh();
        ASSERT_TRUE(road.travel(*device, other)) << "the road refused the settings";
        if (road.slot) {
            ASSERT_TRUE(family.isStored(other, kSlot));
            ExpectSame(wantSlot, PictureOf(family.storeSlot(other, kSlot)), road.name);
        } else {
            ExpectSame(wantCurrent, PictureOf(family.current(other)), road.name);
        }
        EXPECT_EQ(LinesTelling(1), 1) << ::testing::PrintToString(lines);
        core->RemoveDevice(kKey + 1, false);
    }
}

// The system file holds the band in the current settings and in a stored preset: the device is not reset, both
// bands arrive mended with everything else as saved, the line names the device, and a second save and open keeps
// it all with nothing left to mend.
TEST_P(UnknownBandTest, TheSystemFileMendsTheBandsAndKeepsTheDevice)
{
    const auto path = folder / "system.vma";
    const FamilyPaths& family = GetParam();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first open" : "saved and opened again");
        ClearLines();
        ASSERT_TRUE(core->SaveSystemFile(path));
        ASSERT_TRUE(core->OpenSystemFile(path));
        device = core->FindDevice(kKey);
        ASSERT_NE(device, nullptr);
        ExpectSame(wantCurrent, PictureOf(family.current(*device)), "system file, current settings");
        ASSERT_TRUE(family.isStored(*device, kSlot)) << "the stored preset is gone";
        ExpectSame(wantSlot, PictureOf(family.storeSlot(*device, kSlot)), "system file, stored slot");
        if (round == 0) {
            ASSERT_EQ(LinesTelling(2), 1) << ::testing::PrintToString(lines);
            const auto told = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("bands of") != std::string::npos;
            });
            EXPECT_NE(told->find(std::string(family.name) + " device \"Paths\""), std::string::npos) << *told;
        } else {
            EXPECT_EQ(LinesTelling(2) + LinesTelling(1), 0) << ::testing::PrintToString(lines);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, UnknownBandTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyPaths>& info) { return info.param.name; });

// The road of the device: a stored preset the R7A holds with the band is read back through its block
// answers into a device that never held it.
class UnknownBandDeviceTest : public UnknownBandTest {};

TEST_P(UnknownBandDeviceTest, ADevicesBlockAnswerMendsTheBandAndKeepsEveryOtherBlock)
{
    CDevice* read = ThroughADevice(*core, *device, GetParam().model, [&]() -> CDevice& {
        ClearLines();
        core->RemoveDevice(kKey, false);
        return *CCoreTestAccess::AddDevice(*core,
                                           GetParam().make(*core, kKey + 1, CMACAddress(0x02, 0x50, 0, 0, 0, 12)));
    });
    ASSERT_NE(read, nullptr);
    CDevice& other = *read;
    ASSERT_TRUE(GetParam().isStored(other, kSlot));
    ExpectSame(CarriedByChannelAnswers(wantSlot, GetParam().answersLeaveOut),
               CarriedByChannelAnswers(PictureOf(GetParam().storeSlot(other, kSlot)), GetParam().answersLeaveOut),
               "device, stored slot");
    EXPECT_EQ(LinesTelling(1), 1) << ::testing::PrintToString(Told());
}

INSTANTIATE_TEST_SUITE_P(R7A, UnknownBandDeviceTest, ::testing::Values(kFamilies[0]),
                         [](const ::testing::TestParamInfo<FamilyPaths>& info) { return info.param.name; });

// A read of many stored presets whose blocks need mending says so in one line when the read ends, however many
// blocks were mended: a device with a hundred such presets must not fill the log at every go-online.
class MendedPresetsReadTest : public UnknownBandTest {};

TEST_P(MendedPresetsReadTest, AReadOfManyStoredPresetsThatNeedMendingSaysItInOneLine)
{
    constexpr int kMended = 4;
    for (int slot = 0; slot < kMended; ++slot) {
        if (slot == kSlot)
            continue; // the fixture's slot holds its band already
        const Blocks blocks = GetParam().storeSlot(*device, slot);
        FillAll(blocks, 7, false);
        CFilterObj* band = FirstEqBand(blocks);
        ASSERT_NE(band, nullptr);
        WithUnknownBand(blocks, *band);
    }
    CDevice* read = ThroughADevice(*core, *device, GetParam().model, [&]() -> CDevice& {
        ClearLines();
        core->RemoveDevice(kKey, false);
        return *CCoreTestAccess::AddDevice(*core,
                                           GetParam().make(*core, kKey + 1, CMACAddress(0x02, 0x50, 0, 0, 0, 12)));
    });
    ASSERT_NE(read, nullptr);
    for (int slot = 0; slot < kMended; ++slot)
        ASSERT_TRUE(GetParam().isStored(*read, slot)) << slot;
    EXPECT_EQ(LinesHolding("taken as read"), 1) << ::testing::PrintToString(Told());
    EXPECT_EQ(LinesTelling(kMended), 1) << ::testing::PrintToString(Told());
    EXPECT_EQ(LinesHolding(std::to_string(kMended) + " block(s) read from the device needed mending"), 1)
        << ::testing::PrintToString(Told());
}

// The R7A reads its stored presets on its own road, the Q5M and X9 on the road the other families share.
INSTANTIATE_TEST_SUITE_P(Families, MendedPresetsReadTest, ::testing::Values(kFamilies[0], kFamilies[1], kFamilies[2]),
                         [](const ::testing::TestParamInfo<FamilyPaths>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Families, BlockPathsTest,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::Values(Row::Inside, Row::Edges)),
                         [](const ::testing::TestParamInfo<std::tuple<FamilyPaths, Row>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Row::Edges ? "_Edges" : "_Inside");
                         });

} // namespace block_paths
