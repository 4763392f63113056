#include "controls/FilterResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Magnitude in dB of the response at the given frequencies, one band alone.
std::vector<double> Magnitudes(const CFilterResponse& maths, int32_t type, uint32_t frequency, uint32_t q, int32_t gain)
{
    EQBandCurve curve;
    curve.Resize(maths.GetColumns().size());
    maths.ComputeBandResponse(curve, type, frequency, q, gain, false);
    return curve.magnitude;
}

CFilterResponse At(std::vector<double> hertz, CFilterResponse::Rules rules = {})
{
    CFilterResponse maths(rules);
    maths.SetColumns(std::move(hertz));
    return maths;
}

// ---- references, written from the textbook definitions of each family ----

// Butterworth of order n, low-pass, at w = f / fc: |H|^2 = 1 / (1 + w^2n).
double ButterworthLowDb(int n, double w)
{
    return -10.0 * std::log10(1.0 + std::pow(w, 2 * n));
}

// The reverse Bessel polynomial of order n: theta_n(s) = sum (2n - k)! / (2^(n - k) k! (n - k)!) s^k.
std::vector<double> BesselPolynomial(int n)
{
    std::vector<double> c(std::size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        c[std::size_t(k)] =
            std::tgamma(2 * n - k + 1) / (std::pow(2.0, n - k) * std::tgamma(k + 1) * std::tgamma(n - k + 1));
    return c;
}

double BesselPrototypeDb(const std::vector<double>& c, double w)
{
    std::complex<double> s(0.0, w), p(0.0, 0.0), power(1.0, 0.0);
    for (double coefficient : c) {
        p += coefficient * power;
        power *= s;
    }
    return 20.0 * std::log10(c[0] / std::abs(p));
}

// Bessel low-pass of order n, scaled so that it is 3.01 dB down at w = 1 (found by bisection on the prototype).
double BesselLowDb(int n, double w)
{
    struct Normalised {
        std::vector<double> c;
        double corner = 0.0;
    };
    static std::map<int, Normalised> byOrder;
    Normalised& p = byOrder[n];
    if (p.c.empty()) {
        p.c = BesselPolynomial(n);
        const double target = -10.0 * std::log10(2.0);
        double lo = 0.1, hi = 10.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            (BesselPrototypeDb(p.c, mid) > target ? lo : hi) = mid;
        }
        p.corner = lo;
    }
    return BesselPrototypeDb(p.c, w * p.corner);
}

enum class Family { Butterworth, LinkwitzRiley, Bessel };

struct CrossoverCase {
    int k;
    Family family;
    int order; // of the Butterworth or Bessel prototype; a Linkwitz-Riley filter is the square of one of half
    double tolerance;
    double cornerDb; // the figure quoted for the alignment at its frequency
};

double ReferenceLowDb(const CrossoverCase& c, double w)
{
    switch (c.family) {
    case Family::Butterworth:
        return ButterworthLowDb(c.order, w);
    case Family::LinkwitzRiley:
        return 2.0 * ButterworthLowDb(c.order, w);
    case Family::Bessel:
        return BesselLowDb(c.order, w);
    }
    return 0.0;
}

} // namespace

// The Butterworth and Linkwitz-Riley alignments are exact. The devices' Bessel factors are the textbook Bessel
// filter normalised at a slightly different frequency (within a percent), so a Bessel alignment must match the
// textbook response of its order once one frequency scale is fitted, and be about 3 dB down at its frequency.
TEST(FilterResponseTest, EveryCrossoverAlignmentFollowsItsTextbookResponseInBothDirections)
{
    const std::vector<CrossoverCase> cases = {
        {0, Family::Butterworth, 1, 1e-6, -3.01},   {1, Family::Bessel, 2, 0.02, -3.01},
        {2, Family::Butterworth, 2, 1e-6, -3.01},   {3, Family::LinkwitzRiley, 1, 1e-6, -6.02},
        {4, Family::Bessel, 3, 0.02, -3.01},        {5, Family::Butterworth, 3, 1e-6, -3.01},
        {6, Family::Bessel, 4, 0.02, -3.01},        {7, Family::Butterworth, 4, 1e-6, -3.01},
        {8, Family::LinkwitzRiley, 2, 1e-6, -6.02}, {9, Family::Bessel, 8, 0.02, -3.01},
        {10, Family::Butterworth, 8, 1e-6, -3.01},  {11, Family::LinkwitzRiley, 4, 1e-6, -6.02},
    };
    const double fc = 1000.0;
    const std::vector<double> ratios = {0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0};
    std::vector<double> hertz;
    for (double r : ratios)
        hertz.push_back(fc * r);
    const CFilterResponse maths = At(hertz);
    for (const CrossoverCase& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.k) + " " + FilterTypes::CrossoverLabel(c.k));
        const std::vector<double> low = Magnitudes(maths, 200 + c.k, 100000, 0, 0);
        const std::vector<double> high = Magnitudes(maths, 100 + c.k, 100000, 0, 0);
        // The frequency scale that fits best; 1 for the exact families.
        double bestScale = 1.0, bestError = 1e9;
        const bool fitted = c.family == Family::Bessel;
        for (double scale = fitted ? 0.98 : 1.0; scale <= 1.02; scale += 1e-4) {
            double error = 0.0;
            for (std::size_t i = 0; i < ratios.size(); ++i)
                error = std::max({error, std::abs(low[i] - ReferenceLowDb(c, ratios[i] * scale)),
                                  std::abs(high[i] - ReferenceLowDb(c, scale / ratios[i]))});
            if (error < bestError)
                bestError = error, bestScale = scale;
            if (!fitted)
                break;
        }
        EXPECT_LT(bestError, c.tolerance) << "best scale " << bestScale;
        EXPECT_NEAR(bestScale, 1.0, 0.01);
        const double cornerTolerance = c.family == Family::Bessel ? 0.1 : 0.005;
        EXPECT_NEAR(low[3], c.cornerDb, cornerTolerance);
        EXPECT_NEAR(high[3], c.cornerDb, cornerTolerance);
    }
}

// For a peaking section with numerator damping A / q' and denominator damping 1 / (A q'), the magnitude is half
// the band's gain in dB where |1 - w^2| = w / q', that is at w = (sqrt(1 / q'^2 + 4) -+ 1 / q') / 2.
TEST(FilterResponseTest, ParametricBandReachesItsGainAtTheFrequencyAndHalfOfItAtTheBandwidthPoints)
{
    struct Case {
        int32_t gain;
        uint32_t q;
        bool scaleQ;
    };
    const std::vector<Case> cases = {
        {600, 141, true},  {-600, 141, true}, {1200, 400, true},
        {-1800, 70, true}, {600, 141, false}, {300, 1000, false},
    };
    const double f = 2500.0;
    for (const Case& c : cases) {
        SCOPED_TRACE("gain " + std::to_string(c.gain) + " q " + std::to_string(c.q) + (c.scaleQ ? " scaled" : ""));
        const double g = c.gain / 100.0;
        const double qp = c.scaleQ ? c.q / 100.0 / std::pow(10.0, std::abs(g) / 40.0) : c.q / 100.0;
        const double root = std::sqrt(1.0 / (qp * qp) + 4.0);
        const double low = (root - 1.0 / qp) / 2.0 * f;
        const double high = (root + 1.0 / qp) / 2.0 * f;
        CFilterResponse::Rules rules;
        rules.scaleParametricQ = c.scaleQ;
        const std::vector<double> m = Magnitudes(At({low, f, high}, rules), 0, uint32_t(f * 100), c.q, c.gain);
        EXPECT_NEAR(m[0], g / 2.0, 1e-9);
        EXPECT_NEAR(m[1], g, 1e-9);
        EXPECT_NEAR(m[2], g / 2.0, 1e-9);
    }
}

TEST(FilterResponseTest, FlatCasesLeaveTheCurveAllZero)
{
    struct Case {
        const char* name;
        int32_t type;
        uint32_t frequency;
        int32_t gain;
        bool bypass;
    };
    const std::vector<Case> cases = {
        {"parametric at 0 dB", 0, 100000, 0, false},   {"low shelf at 0 dB", 1, 100000, 0, false},
        {"high shelf at 0 dB", 2, 100000, 0, false},   {"crossover at 10 Hz", 108, 1000, 0, false},
        {"crossover below 10 Hz", 208, 500, 0, false}, {"bypassed notch", 5, 100000, 0, true},
        {"code 13", 13, 100000, 600, false},           {"code 99", 99, 100000, 600, false},
        {"code 112", 112, 100000, 600, false},         {"code 199", 199, 100000, 600, false},
        {"code 212", 212, 100000, 600, false},         {"negative code", -1, 100000, 600, false},
    };
    CFilterResponse maths;
    maths.SetAxis(1000, 2000000, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EQBandCurve curve;
        curve.Resize(200);
        curve.magnitude.assign(200, 5.0); // left over from an earlier computation
        maths.ComputeBandResponse(curve, c.type, c.frequency, 500, c.gain, c.bypass);
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(curve.magnitude[std::size_t(i)], 0.0) << i;
            ASSERT_EQ(curve.phase[std::size_t(i)], 0.0) << i;
        }
    }
}

TEST(FilterResponseTest, TheColumnThatHoldsAParametricBandShowsItsGainExactly)
{
    const int n = 300;
    CFilterResponse maths;
    maths.SetAxis(1000, 2000000, n);
    // Columns as the axis defines them, 10 Hz to one step below 20 kHz.
    std::vector<double> expected(n);
    for (int i = 0; i < n; ++i)
        expected[std::size_t(i)] = std::pow(10.0, 1.0 + i * (std::log10(20000.0) - 1.0) / n);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(maths.GetColumns()[std::size_t(i)], expected[std::size_t(i)], 1e-9 * expected[std::size_t(i)]);
    const auto holding = std::size_t(
        std::find_if(expected.begin(), expected.end(), [](double f) { return f > 1000.0; }) - expected.begin());

    const std::vector<double> m = Magnitudes(maths, 0, 100000, 300, 600);
    EXPECT_EQ(m[holding], 6.0);
    EXPECT_LT(m[holding - 1], 6.0);
    EXPECT_LT(m[holding + 1], 6.0);

    // A band exactly on a column's frequency is not pinned: both neighbours follow the section.
    const CFilterResponse onColumn = At({900.0, 1000.0, 1100.0});
    const std::vector<double> exact = Magnitudes(onColumn, 0, 100000, 300, 600);
    EXPECT_NEAR(exact[1], 6.0, 1e-9);
    EXPECT_LT(exact[2], 6.0);
}

TEST(FilterResponseTest, NotchReachesTheFloorOnlyWhereTheRuleApplies)
{
    CFilterResponse::Rules peq;
    peq.pinNotch = true;
    peq.notchFloorDb = -18.0;
    const CFilterResponse withRule = At({990.0, 1010.0}, peq);
    EXPECT_EQ(Magnitudes(withRule, 5, 100000, 300, 0)[1], -18.0);

    const CFilterResponse without = At({990.0, 1010.0});
    const double w = 1010.0 / 1000.0;
    const double reference = 20 * std::log10(std::abs(1 - w * w) / std::hypot(1 - w * w, w / 3.0));
    EXPECT_NEAR(Magnitudes(without, 5, 100000, 300, 0)[1], reference, 1e-9);
}

TEST(FilterResponseTest, PhaseBandIsFlatAndTurnsByItsAngleAtItsFrequency)
{
    const CFilterResponse maths = At({100.0, 1000.0, 10000.0});
    EQBandCurve curve;
    curve.Resize(3);
    maths.ComputeBandResponse(curve, 6, 100000, 90, 0, false);
    for (double m : curve.magnitude)
        EXPECT_NEAR(m, 0.0, 1e-9);
    EXPECT_NEAR(curve.phase[1], -kPi / 2, 1e-6);
    // A first-order all-pass: the phase falls from 0 toward -180 degrees.
    EXPECT_GT(curve.phase[0], curve.phase[1]);
    EXPECT_GT(curve.phase[1], curve.phase[2]);
}

TEST(FilterResponseTest, AllpassPhaseWrapsByAVerticalJumpOnlyWithTheRule)
{
    CFilterResponse::Rules peq;
    peq.wrapAllpassPhase = true;
    CFilterResponse maths(peq);
    maths.SetAxis(1000, 2000000, 400);
    EQBandCurve curve;
    curve.Resize(400);
    maths.ComputeBandResponse(curve, 7, 100000, 100, 0, false);
    int jumps = 0;
    for (std::size_t i = 1; i < curve.phase.size(); ++i) {
        if (curve.phase[i - 1] == -std::numbers::pi && curve.phase[i] == std::numbers::pi) {
            ++jumps;
            EXPECT_LT(maths.GetColumns()[i - 1], 1000.0);
            EXPECT_GT(maths.GetColumns()[i], 1000.0);
        }
    }
    EXPECT_EQ(jumps, 1);

    CFilterResponse plain;
    plain.SetAxis(1000, 2000000, 400);
    plain.ComputeBandResponse(curve, 7, 100000, 100, 0, false);
    EXPECT_EQ(std::count(curve.phase.begin(), curve.phase.end(), std::numbers::pi), 0);
}

// The Bessel corner limit: the expected response is that of the four low-pass (or high-pass) sections of the
// 48 dB alignment, each at the corner given here, written out directly.
TEST(FilterResponseTest, BesselCornersStayWithinTheLimitOfTheGraphsSampleRate)
{
    const double a1[4] = {1.9763, 1.787, 1.4067, 0.8158};
    struct Case {
        const char* name;
        int32_t type;
        uint32_t frequency;
        int32_t sampleRate;
        bool clamp;
        std::vector<double> corners;
    };
    const std::vector<Case> cases = {
        {"48 kHz, 20 kHz low-pass", 209, 2000000, 48000, true, {22000, 22000, 22000, 22000}},
        {"96 kHz, 20 kHz low-pass", 209, 2000000, 96000, true, {35674, 36752, 39182, 43906}},
        {"96 kHz, 20.1 kHz low-pass",
         209,
         2010000,
         96000,
         true,
         {20100 * 1.7837, 20100 * 1.8376, 20100 * 1.9591, 44000}},
        {"11 Hz high-pass", 109, 1100, 96000, true, {10, 10, 10, 10}},
        {"11 Hz high-pass, no limit", 109, 1100, 96000, false, {11 / 1.7837, 11 / 1.8376, 11 / 1.9591, 11 / 2.1953}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& corners = c.corners;
        CFilterResponse::Rules rules;
        rules.clampBessel = c.clamp;
        CFilterResponse maths(rules);
        maths.SetSampleRate(c.sampleRate);
        const std::vector<double> hertz = {4.0, 8.0, 12.0, 5000.0, 15000.0, 19000.0};
        maths.SetColumns(hertz);
        const std::vector<double> m = Magnitudes(maths, c.type, c.frequency, 0, 0);
        for (std::size_t i = 0; i < hertz.size(); ++i) {
            double reference = 0.0;
            for (int s = 0; s < 4; ++s) {
                const double w = hertz[i] / corners[std::size_t(s)];
                const double u = c.type == 109 ? 1.0 / w : w; // a high-pass is the low-pass at 1 / w
                reference += -10.0 * std::log10((1 - u * u) * (1 - u * u) + a1[s] * a1[s] * u * u);
            }
            EXPECT_NEAR(m[i], reference, 2e-3) << hertz[i] << " Hz";
        }
    }
}

// Inputs that the blocks never hold but a damaged file or a bad report could: no column may become infinite or
// not a number.
TEST(FilterResponseTest, DegenerateBandsStayFiniteEverywhere)
{
    struct Case {
        const char* name;
        int32_t type;
        uint32_t frequency;
        uint32_t q;
        int32_t gain;
    };
    const std::vector<Case> cases = {
        {"parametric at 0 Hz", 0, 0, 300, 600},        {"high-pass at 0 Hz", 3, 0, 70, 0},
        {"parametric with Q 0", 0, 100000, 0, 600},    {"low shelf with Q 0", 1, 100000, 0, -600},
        {"notch with Q 0", 5, 100000, 0, 0},           {"band pass with Q 0", 8, 100000, 0, 0},
        {"phase of 0 degrees", 6, 100000, 0, 0},       {"phase of 360 degrees", 6, 100000, 360, 0},
        {"phase of 180 degrees", 6, 100000, 180, 0},   {"low-pass far above Nyquist", 4, 4000000000u, 70, 0},
        {"LR-48 above Nyquist", 211, 900000000, 0, 0}, {"parametric above Nyquist", 0, 900000000, 300, 1800},
        {"notch on a column", 5, 100000, 300, 0},      {"notched low-pass zero on a column", 11, 50000, 0, 0},
    };
    CFilterResponse maths;
    std::vector<double> hertz;
    for (int i = 0; i < 64; ++i)
        hertz.push_back(10.0 * std::pow(2.0, i / 6.4));
    hertz.push_back(1000.0);
    std::sort(hertz.begin(), hertz.end());
    maths.SetColumns(hertz);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EQBandCurve curve;
        curve.Resize(hertz.size());
        maths.ComputeBandResponse(curve, c.type, c.frequency, c.q, c.gain, false);
        for (std::size_t i = 0; i < hertz.size(); ++i) {
            ASSERT_TRUE(std::isfinite(curve.magnitude[i])) << hertz[i];
            ASSERT_TRUE(std::isfinite(curve.phase[i])) << hertz[i];
            ASSERT_GE(curve.magnitude[i], CFilterResponse::kMagnitudeFloorDb);
        }
    }
}

TEST(FilterResponseTest, SummedCurvesAddColumnByColumn)
{
    CFilterResponse maths;
    maths.SetColumns({100.0, 1000.0, 10000.0});
    EQBandCurve boost, cut;
    boost.Resize(3);
    cut.Resize(3);
    maths.ComputeBandResponse(boost, 0, 100000, 200, 600, false);
    maths.ComputeBandResponse(cut, 0, 100000, 200, -600, false);
    std::vector<double> sum, phase;
    SumBandCurves({&boost, &cut}, sum, &phase, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(sum[i], boost.magnitude[i] + cut.magnitude[i], 1e-12);
        EXPECT_NEAR(phase[i], boost.phase[i] + cut.phase[i], 1e-12);
    }
    // With q' scaled by the gain, a cut is the exact mirror of the boost of the same Q.
    EXPECT_NEAR(sum[0], 0.0, 1e-9);
    EXPECT_NEAR(sum[1], 0.0, 1e-9);
}

TEST(FilterResponseTest, CrossoverNamesFollowTheirAlignments)
{
    EXPECT_EQ(FilterTypes::CrossoverLabel(8), "LR-24");
    EXPECT_EQ(FilterTypes::CrossoverDescription(8), "24dB Linkwitz-Riley");
    EXPECT_EQ(FilterTypes::CrossoverLabel(0), "1st");
    EXPECT_EQ(FilterTypes::CrossoverDescription(11), "48dB Linkwitz-Riley");
    EXPECT_EQ(FilterTypes::CrossoverLabel(12), "");
    EXPECT_EQ(FilterTypes::EqTypeName(7), "Allpass");
    EXPECT_EQ(FilterTypes::EqTypeName(9), "");
}
