/*
 * Builds processing objects for emulated devices whose values each follow from the object's place
 * n by modular arithmetic, so that neighbouring places differ. Selected remainders of n replace
 * the running value by an end of the admitted range, so a set of consecutive places covers both
 * ends of most fields. The constants give those ends and some fixed codes in device units and are
 * shared by all the builders.
 */
#include "tests/emulator/EmuDistinctObjects.h"

namespace emu_distinct {

// The ends the program's blocks admit, in device units.
constexpr int32_t kMaxGain = 1500;
constexpr int32_t kMinGain = -10000;
constexpr int32_t kMinParametricGain = -3000;
constexpr int32_t kMinEqFrequency = 2000;
constexpr int32_t kMaxFrequency = 2000000;
constexpr int32_t kThresholdSpan = 5200; // below the maximum level
constexpr int32_t kMinAttack = 100;
constexpr int32_t kMaxAttack = 100000;
constexpr int32_t kMaxDeqAttack = 400000;
constexpr int32_t kMinRelease = 200;
constexpr int32_t kMaxDeqRelease = 3000000;
constexpr int32_t kMaxRelease = 720000;
constexpr int32_t kMaxQ = 12800;
constexpr int32_t kMinShelfQ = 25;
constexpr int32_t kMaxShelfQ = 200;
constexpr int32_t kMinDynamicHighShelf = 10000;
constexpr int32_t kMaxDynamicLowShelf = 1000000;
constexpr uint8_t kLowShelf = 1;
constexpr uint8_t kHighShelf = 2;
constexpr int32_t kMaxKnee = 1200;
constexpr int32_t kMaxRatio = 16;
constexpr int32_t kMinFactor = 2;
constexpr int32_t kMaxFactor = 32;
constexpr int32_t kMinClip = 200;
constexpr int32_t kMaxClip = 1200;

constexpr uint8_t kBandTypes[] = {0, 5, 7, 8};

} // namespace emu_distinct

namespace ed = emu_distinct;

EmuGain EmuDistinctGain(int n)
{
    EmuGain g;
    // n = 0 gives the maximum 1500 and n = 4 the minimum -10000; otherwise n = 1 gives -1177, and
    // the running value stays between -1200 and 1499. The flags run 1, 2, 3, so they are never 0.
    g.gain = n % 9 == 0 ? ed::kMaxGain : n % 9 == 4 ? ed::kMinGain : -1200 + (23 * n) % 2700;
    g.flags = uint8_t(1 + n % 3);
    return g;
}

EmuDelay EmuDistinctDelay(int n, int32_t maximum)
{
    EmuDelay d;
    // n = 3, 14, 25, ... take the caller's maximum; n = 0 gives 1000.
    d.delay = n % 11 == 3 ? maximum : 1000 + (137 * n) % 200000;
    return d;
}

EmuFilter EmuDistinctBand(int n)
{
    EmuFilter f;
    // The type cycles over the four codes by n % 4.
    f.type = ed::kBandTypes[size_t(n % 4)];
    // Outside the two ends the frequency runs from 2500 to 1902499, below the maximum.
    f.frequency = n % 13 == 1 ? ed::kMaxFrequency : n % 13 == 6 ? ed::kMinEqFrequency : 2500 + (997 * n) % 1900000;
    f.gain = -1500 + (7 * n) % 3000;
    // Both n % 8 values here imply n % 4 == 0, the first type, so the parametric gain ends are
    // reached: n = 0 takes -3000, n = 4 takes 1500.
    if (f.type == 0 && n % 8 == 0)
        f.gain = ed::kMinParametricGain;
    if (f.type == 0 && n % 8 == 4)
        f.gain = ed::kMaxGain;
    f.q = n % 17 == 9 ? ed::kMaxQ : 100 + n % 1000;
    f.bypass = uint8_t(n % 2);
    return f;
}

EmuFilter EmuDistinctCrossover(int n, bool lowPass, const EmuFilter& factory)
{
    EmuFilter f = factory;
    // The low-pass code is shifted by 5 so the two filters of one n differ: n = 0 gives high-pass
    // 100 and low-pass 205.
    f.type = uint8_t((lowPass ? 200 : 100) + (n + (lowPass ? 5 : 0)) % 12);
    f.frequency =
        lowPass ? (n % 7 == 2 ? ed::kMaxFrequency : 1800000 - (1000 * n) % 1000000) : 2500 + (100 * n) % 100000;
    // The two filters of one n have opposite bypass values.
    f.bypass = uint8_t((n + (lowPass ? 1 : 0)) % 2);
    f.lock = 0;
    return f;
}

EmuCompressor EmuDistinctCompressor(int n)
{
    // A set keeps the release at least twice the attack: the ends come in the pairs a set can leave.
    EmuCompressor c;
    c.threshold = n % 7 == 0 ? -ed::kThresholdSpan : -900 - (13 * n) % 4000;
    c.attack = 1000 + (50 * n) % 20000;
    c.release = 100000 + (1000 * n) % 600000;
    // n = 0 takes the shortest pair, attack 100 with release 200, exactly twice it; n = 3 takes
    // 100000 with 720000.
    if (n % 6 == 0)
        c.attack = ed::kMinAttack, c.release = ed::kMinRelease;
    else if (n % 6 == 3)
        c.attack = ed::kMaxAttack, c.release = ed::kMaxRelease;
    else if (n % 13 == 5)
        c.attack = ed::kMaxAttack, c.release = 2 * ed::kMaxAttack + 1; // the longest attack, the release just past it
    // The ratio runs from 2 to 16.
    c.ratio = 2 + n % (ed::kMaxRatio - 1);
    c.knee = n % 8 == 0 ? ed::kMaxKnee : (10 * n) % ed::kMaxKnee;
    return c;
}

EmuDynamicEq EmuDistinctDynamicEq(int n)
{
    EmuDynamicEq d;
    d.type = uint8_t(n % 3);
    d.frequency = 20000 + (1000 * n) % 900000;
    // The shelf ends are reached within their own type: n = 4 is a low shelf with Q 25, n = 1 one
    // at frequency 1000000; n = 5 is a high shelf with Q 200, n = 2 one at 10000.
    if (d.type == ed::kLowShelf) {
        d.q = n % 10 == 4 ? ed::kMinShelfQ : 60 + n % 140;
        if (n % 10 == 1)
            d.frequency = ed::kMaxDynamicLowShelf;
    } else if (d.type == ed::kHighShelf) {
        d.q = n % 10 == 5 ? ed::kMaxShelfQ : 60 + n % 140;
        if (n % 10 == 2)
            d.frequency = ed::kMinDynamicHighShelf;
    } else {
        d.q = n % 9 == 0 ? 40 : n % 9 == 6 ? ed::kMaxQ : 100 + n % 1000;
        if (n % 10 == 0)
            d.frequency = ed::kMinEqFrequency;
    }
    d.gain = n % 10 == 5 ? 1800 : 600 + (13 * n) % 1100;
    d.bypass = uint8_t(n % 3 == 0 ? 1 : 0);
    d.threshold = n % 7 == 1 ? -ed::kThresholdSpan : -100 - (37 * n) % 5000;
    d.attack = n % 8 == 1 ? ed::kMaxDeqAttack : 1000 + n % 10000;
    d.release = n % 8 == 2 ? ed::kMaxDeqRelease : 100000 + n % 10000;
    d.ratio = 2 + n % (ed::kMaxRatio - 1);
    d.auxLevel = 300 + n % 1000;
    // The top bit is always set, odd n add the next-but-one bit, and one of the four lowest bits
    // is set by n % 4.
    d.mode = (n % 2 != 0 ? 0xA0000000u : 0x80000000u) | (1u << (n % 4));
    return d;
}

EmuLimiter EmuDistinctLimiter(int n)
{
    EmuLimiter l;
    l.threshold = n % 6 == 1 ? 0 : -300 - (10 * n) % 2500;
    l.attack = n % 5 == 0 ? ed::kMinAttack : n % 5 == 3 ? ed::kMaxAttack : 1000 + (100 * n) % 90000;
    // The release factor climbs from 2 to 32 over 31 places while the clip release factor below
    // falls from 32 to 2.
    l.releaseFactor = ed::kMinFactor + n % (ed::kMaxFactor - ed::kMinFactor + 1);
    l.clipThreshold = n % 4 == 0 ? ed::kMaxClip : n % 4 == 2 ? ed::kMinClip : 300 + (17 * n) % 800;
    l.clipReleaseFactor = ed::kMaxFactor - n % (ed::kMaxFactor - ed::kMinFactor + 1);
    l.autoMode = 0;
    return l;
}
