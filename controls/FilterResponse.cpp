/*
 * Computes each column's magnitude (dB) and phase (radians) for EQ and crossover filters by
 * evaluating analogue sections at s = j f / f0. ComputeBandResponse clears the curve, returns
 * early in the flat or unknown cases, and converts the integer fields to hertz, Q and dB. It then
 * hands crossover codes to AddCrossover, which walks that alignment's sections from the Alignments
 * table, or picks the section for an EQ type. Every section reaches AddSection, which adds its
 * response into the curve column by column and applies the Rules' column pins and phase wrap. The
 * columns set by SetAxis or SetColumns bound how many entries are written; SumBandCurves adds
 * stored curves together for drawing.
 */
#include "controls/FilterResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// pi as the devices' own tables write it; the all-pass wrap and the phase angle use this value.

// Codes of the EQ types that have a response (0 to 12); crossovers are 100 + k and 200 + k.
enum : int32_t {
    kParametric = 0,
    kLowShelf = 1,
    kHighShelf = 2,
    kHighPass = 3,
    kLowPass = 4,
    kNotch = 5,
    kPhase = 6,
    kAllpass = 7,
    kBandPass = 8,
    // kLowPass2 and kHighPass2 use the same section as kLowPass and kHighPass.
    kLowPass2 = 9,
    kHighPass2 = 10,
    kLowPassNotched = 11,
    kHighPassNotched = 12,
};

// A crossover band at this frequency (hundredths of a hertz) or below is off: the device takes it as 0 Hz.
constexpr uint32_t kCrossoverOffFrequency = 1000;
// Q below the smallest any block stores would divide by zero; the response is drawn with this one instead.
constexpr double kLowestQ = 0.25;

// One section of a crossover alignment: first or second order, its damping a1 and, for the Bessel alignments, the
// factor that moves its corner away from the band frequency (0: none).
struct CrossoverSection {
    int order = 2;
    double a1 = 1.0;
    double factor = 0.0;
};

struct Alignment {
    const char* label;
    const char* description;
    std::array<CrossoverSection, 4> sections;
    int count;
};

const std::array<Alignment, FilterTypes::kCrossoverCount>& Alignments()
{
    // These square roots are shared by the Butterworth and Linkwitz-Riley rows below.
    const double r2 = std::sqrt(2.0);
    const double bw24a = std::sqrt(2.0 + r2);
    const double bw24b = std::sqrt(2.0 - r2);
    // Built once, on first call. A row's index is the alignment k, so row 8 (LR-24) serves codes
    // 108 and 208. Only the first `count` section slots of a row are read.
    static const std::array<Alignment, FilterTypes::kCrossoverCount> table = {{
        {"1st", "6dB First Order", {{{1, 1.0, 0.0}}}, 1},
        {"BE-12", "12dB Bessel", {{{2, std::sqrt(3.0), 1.2736}}}, 1},
        {"BW-12", "12dB Butterworth", {{{2, r2, 0.0}}}, 1},
        {"LR-12", "12dB Linkwitz-Riley", {{{1, 1.0, 0.0}, {1, 1.0, 0.0}}}, 2},
        {"BE-18", "18dB Bessel", {{{2, 1.447, 1.4524}, {1, 1.0, 1.327}}}, 2},
        {"BW-18", "18dB Butterworth", {{{2, 1.0, 0.0}, {1, 1.0, 0.0}}}, 2},
        {"BE-24", "24dB Bessel", {{{2, 1.916, 1.4192}, {2, 1.241, 1.5912}}}, 2},
        {"BW-24", "24dB Butterworth", {{{2, bw24a, 0.0}, {2, bw24b, 0.0}}}, 2},
        {"LR-24", "24dB Linkwitz-Riley", {{{2, r2, 0.0}, {2, r2, 0.0}}}, 2},
        {"BE-48",
         "48dB Bessel",
         {{{2, 1.9763, 1.7837}, {2, 1.787, 1.8376}, {2, 1.4067, 1.9591}, {2, 0.8158, 2.1953}}},
         4},
        {"BW-48",
         "48dB Butterworth",
         {{{2, std::sqrt(2.0 + std::sqrt(2.0 + r2)), 0.0},
           {2, std::sqrt(2.0 + std::sqrt(2.0 - r2)), 0.0},
           {2, std::sqrt(2.0 - std::sqrt(2.0 - r2)), 0.0},
           {2, std::sqrt(2.0 - std::sqrt(2.0 + r2)), 0.0}}},
         4},
        {"LR-48", "48dB Linkwitz-Riley", {{{2, bw24a, 0.0}, {2, bw24a, 0.0}, {2, bw24b, 0.0}, {2, bw24b, 0.0}}}, 4},
    }};
    return table;
}

bool HasSections(uint32_t type)
{
    // A negative type passed in as uint32_t becomes a huge value and fails every range.
    return type <= kHighPassNotched || (type >= 100 && type <= 111) || (type >= 200 && type <= 211);
}

} // namespace

void EQBandCurve::Resize(std::size_t count)
{
    magnitude.assign(count, 0.0);
    phase.assign(count, 0.0);
    // assign both resizes and zeroes the arrays.
    dirty = true;
}

void EQBandCurve::Clear()
{
    // Unlike Resize, this leaves the dirty flag as it was.
    std::fill(magnitude.begin(), magnitude.end(), 0.0);
    std::fill(phase.begin(), phase.end(), 0.0);
}

namespace FilterTypes {

std::string EqTypeName(int32_t type)
{
    static const char* const names[] = {"Parametric", "Low Shelf", "High Shelf", "High Pass Filter", "Low Pass Filter",
                                        "Notch",      "Phase",     "Allpass",    "Band Pass"};
    // Only codes 0 to 8 are named; 9 to 12 have responses but return an empty string.
    return type >= 0 && type < int32_t(std::size(names)) ? names[type] : std::string();
}

std::string CrossoverLabel(int32_t k)
{
    return k >= 0 && k < kCrossoverCount ? Alignments()[std::size_t(k)].label : std::string();
}

std::string CrossoverDescription(int32_t k)
{
    return k >= 0 && k < kCrossoverCount ? Alignments()[std::size_t(k)].description : std::string();
}

bool IsCrossover(int32_t type)
{
    return (type >= kHighPassBase && type < kHighPassBase + kCrossoverCount) ||
           (type >= kLowPassBase && type < kLowPassBase + kCrossoverCount);
}

} // namespace FilterTypes

void CFilterResponse::SetAxis(uint32_t minimumHundredths, uint32_t maximumHundredths, int32_t count)
{
    // A negative count leaves no columns.
    m_columns.assign(std::size_t(std::max(count, 0)), 0.0);
    const double l0 = std::log10(double(minimumHundredths) / 100.0);
    const double l1 = std::log10(double(maximumHundredths) / 100.0);
    for (int32_t i = 0; i < count; ++i)
        m_columns[std::size_t(i)] = std::pow(10.0, l0 + i * (l1 - l0) / count);
}

void CFilterResponse::SetColumns(std::vector<double> hertz)
{
    m_columns = std::move(hertz);
}

double CFilterResponse::ClampSectionFrequency(double f0) const
{
    // Only exactly 48000 selects 22 kHz; any other rate, 44100 included, gets 44 kHz.
    const double limit = m_sampleRate == 48000 ? 22000.0 : 44000.0;
    if (f0 > limit)
        f0 = limit;
    if (f0 < kLowestSectionFrequency)
        f0 = kLowestSectionFrequency;
    return f0;
}

// A corner at 0 Hz (or not a number) would make every column infinite, one above the Nyquist frequency stands for
// nothing the device can do: both are moved to the nearest frequency that has a meaning.
double CFilterResponse::GuardFrequency(double f0) const
{
    // !(f0 > 0) catches NaN and negative values as well as zero; isfinite catches infinity.
    if (!(f0 > 0.0) || !std::isfinite(f0))
        return kLowestSectionFrequency;
    // A rate that is not positive falls back to a 48 kHz Nyquist limit, as for the default 96 kHz.
    const double nyquist = m_sampleRate > 0 ? m_sampleRate / 2.0 : 48000.0;
    return std::min(f0, nyquist);
}

void CFilterResponse::EvalSection(EQBandCurve& curve, double b2, double b1, double b0, double a2, double a1, double a0,
                                  double f0) const
{
    // No band context is passed, so no pin or wrap rule applies to these sections.
    AddSection(curve, {b2, b1, b0}, {a2, a1, a0}, f0, nullptr);
}

void CFilterResponse::AddSection(EQBandCurve& curve, const double (&b)[3], const double (&a)[3], double f0,
                                 const BandContext* band) const
{
    f0 = GuardFrequency(f0);
    // Taking the shorter of the two lengths keeps a curve shorter than the axis from being
    // overrun.
    const std::size_t n = std::min(m_columns.size(), curve.magnitude.size());
    const bool pinPeak = band && band->type == kParametric && m_rules.pinParametricPeak;
    const bool pinNotch = band && band->type == kNotch && m_rules.pinNotch;
    const bool wrap = band && band->type == kAllpass && m_rules.wrapAllpassPhase;
    for (std::size_t i = 0; i < n; ++i) {
        // Because s squared is -w squared, the numerator (b2 s^2 + b1 s + b0) becomes (b0 - b2
        // w^2) + j b1 w, and the arrays hold b2 first. For example, a low-pass section with q = 2
        // gives |h| = 2 at w = 1, which is +6.02 dB.
        const double w = m_columns[i] / f0;
        const std::complex<double> num(b[2] - b[0] * w * w, b[1] * w);
        const std::complex<double> den(a[2] - a[0] * w * w, a[1] * w);
        const std::complex<double> h = num / den;
        double magnitude = 20.0 * std::log10(std::abs(h));
        double phase = std::arg(h);
        // A zero of the response makes log10(0) = -inf, and 0/0 makes NaN; both are lifted to the
        // floor.
        if (std::isnan(magnitude) || magnitude < kMagnitudeFloorDb)
            magnitude = kMagnitudeFloorDb;
        // A zero denominator gives +inf, which is capped at +200 dB.
        if (std::isinf(magnitude))
            magnitude = -kMagnitudeFloorDb;
        if (!std::isfinite(phase))
            phase = 0.0;
        // The band frequency must lie strictly between two columns. Column 0 never holds it, and a
        // band exactly on a column pins no column.
        const bool holdsBand =
            band && i >= 1 && m_columns[i - 1] < band->bandFrequency && band->bandFrequency < m_columns[i];
        // The pinned value replaces only this section's share; what earlier sections added to the
        // column stays.
        if (holdsBand && pinPeak)
            magnitude = band->gainDb;
        else if (holdsBand && pinNotch)
            magnitude = m_rules.notchFloorDb;
        curve.magnitude[i] += magnitude;
        // Where the accumulated phase of the previous column is negative and this section's phase
        // is positive, both columns are overwritten with -pi and +pi to draw a vertical jump. The
        // first and last columns are never set this way.
        if (wrap && i >= 1 && i + 1 < n && curve.phase[i - 1] < 0.0 && phase > 0.0) {
            curve.phase[i - 1] = -std::numbers::pi;
            curve.phase[i] = std::numbers::pi;
        } else {
            curve.phase[i] += phase;
        }
    }
}

void CFilterResponse::AddCrossover(EQBandCurve& curve, int32_t type, double f) const
{
    // Codes 100 to 111 are high-pass and 200 to 211 low-pass; subtracting the base gives the
    // alignment index. The code must satisfy IsCrossover.
    const bool highPass = type < FilterTypes::kLowPassBase;
    const Alignment& alignment =
        Alignments()[std::size_t(type - (highPass ? FilterTypes::kHighPassBase : FilterTypes::kLowPassBase))];
    // A crossover code matches none of the pin or wrap types, so its sections are added without
    // changes.
    const BandContext band{type, f, 0.0};
    for (int s = 0; s < alignment.count; ++s) {
        const CrossoverSection& section = alignment.sections[std::size_t(s)];
        double f0 = f;
        if (section.factor > 0.0) {
            // A high-pass corner is divided by the factor and a low-pass corner multiplied by it:
            // BE-12 at 1 kHz puts the high-pass corner near 785 Hz and the low-pass corner at
            // 1273.6 Hz.
            f0 = highPass ? f / section.factor : f * section.factor;
            if (m_rules.clampBessel)
                f0 = ClampSectionFrequency(f0);
        }
        // First order uses s / (s + 1) or 1 / (s + 1); second order uses s^2 or 1 over s^2 + a1 s
        // + 1.
        if (section.order == 1) {
            if (highPass)
                AddSection(curve, {0, 1, 0}, {0, 1, 1}, f0, &band);
            else
                AddSection(curve, {0, 0, 1}, {0, 1, 1}, f0, &band);
        } else {
            if (highPass)
                AddSection(curve, {1, 0, 0}, {1, section.a1, 1}, f0, &band);
            else
                AddSection(curve, {0, 0, 1}, {1, section.a1, 1}, f0, &band);
        }
    }
}

void CFilterResponse::ComputeBandResponse(EQBandCurve& curve, int32_t type, uint32_t frequency, uint32_t qField,
                                          int32_t gain, bool bypass) const
{
    // Clearing first means every early return leaves zeros.
    curve.Clear();
    if ((type == kParametric || type == kLowShelf || type == kHighShelf) && gain == 0)
        bypass = true;
    const uint32_t code = uint32_t(type);
    // A crossover at 10 Hz or below, any code past 211, and codes without sections all stay flat.
    if ((frequency <= kCrossoverOffFrequency && code >= 100) || bypass || code > 211 || !HasSections(code))
        return;

    const double f = frequency / 100.0;
    // A Q field of 0 becomes Q 0.25 rather than dividing by zero.
    const double q = std::max(qField / 100.0, kLowestQ);
    const double g = gain / 100.0;
    // A = 10^(g / 40), so A squared is the gain: g = 9 gives A ≈ 1.679 and A² ≈ 2.818, which is +9
    // dB.
    const double A = std::pow(10.0, g / 40.0);
    const BandContext band{type, f, g};

    if (FilterTypes::IsCrossover(type)) {
        AddCrossover(curve, type, f);
        return;
    }
    switch (type) {
    case kParametric: {
        // At w = 1 the section's ratio is A², exactly g dB, whatever qp is. Scaling turns q = 1
        // with g = 9 into qp ≈ 0.596.
        const double qp = m_rules.scaleParametricQ ? q / std::pow(10.0, std::abs(g) / 40.0) : q;
        AddSection(curve, {1, A / qp, 1}, {1, 1 / (A * qp), 1}, f, &band);
        break;
    }
    case kLowShelf:
        // At low frequency the ratio tends to b0 / a0 = A² (+g dB), and at high frequency to A / A
        // (0 dB). The high shelf below mirrors this.
        AddSection(curve, {A, A * std::sqrt(A) / q, A * A}, {A, std::sqrt(A) / q, 1}, f, &band);
        break;
    case kHighShelf:
        AddSection(curve, {A * A, A * std::sqrt(A) / q, A}, {1, std::sqrt(A) / q, A}, f, &band);
        break;
    case kHighPass:
    case kHighPass2:
        AddSection(curve, {1, 0, 0}, {1, 1 / q, 1}, f, &band);
        break;
    case kLowPass:
    case kLowPass2:
        AddSection(curve, {0, 0, 1}, {1, 1 / q, 1}, f, &band);
        break;
    case kNotch:
        AddSection(curve, {1, 0, 1}, {1, 1 / q, 1}, f, &band);
        break;
    case kPhase: {
        // The Q field holds the phase at the band frequency in whole degrees. A whole turn is no filter at all
        // (the tangent below would be 0).
        const double degrees = double(qField);
        // Because qField is unsigned, 0, 360, 720 and so on are all flat.
        if (std::fmod(degrees, 360.0) == 0.0)
            return;
        // The section (s + c) / (c - s) has magnitude 1 at every column. For 90 degrees c = -1,
        // and the phase at the band frequency is -pi/2.
        const double c = 1.0 / std::tan(-degrees * std::numbers::pi / 360.0);
        AddSection(curve, {0, 1, c}, {0, -1, c}, f, &band);
        break;
    }
    case kAllpass:
        // The numerator mirrors the denominator with b1 negated, so the magnitude is 0 dB
        // everywhere and only the phase moves.
        AddSection(curve, {1, -1 / q, 1}, {1, 1 / q, 1}, f, &band);
        break;
    case kBandPass:
        // At w = 1 the numerator and denominator are both j/q, giving 0 dB at the band frequency.
        AddSection(curve, {0, 1 / q, 0}, {1, 1 / q, 1}, f, &band);
        break;
    case kLowPassNotched:
        // The numerator vanishes where 1 - 0.25 w² = 0, at w = 2, an octave above f. The high-pass
        // notched zero falls at w = 0.5, an octave below f.
        AddSection(curve, {0.25, 0, 1}, {1, std::sqrt(1.155), 1}, f, &band);
        break;
    case kHighPassNotched:
        AddSection(curve, {1, 0, 0.25}, {1, std::sqrt(1.155), 1}, f, &band);
        break;
    default:
        break;
    }
}

void SumBandCurves(const std::vector<const EQBandCurve*>& curves, std::vector<double>& sumMagnitude,
                   std::vector<double>* sumPhase, std::size_t columns)
{
    // Both sums are resized and zeroed, so nothing from an earlier call remains.
    sumMagnitude.assign(columns, 0.0);
    if (sumPhase)
        sumPhase->assign(columns, 0.0);
    for (const EQBandCurve* curve : curves) {
        // Magnitude and phase lengths are checked separately, so a short curve adds only up to its
        // own end.
        const std::size_t n = std::min(columns, curve->magnitude.size());
        for (std::size_t i = 0; i < n; ++i)
            sumMagnitude[i] += curve->magnitude[i];
        if (sumPhase) {
            const std::size_t p = std::min(columns, curve->phase.size());
            for (std::size_t i = 0; i < p; ++i)
                (*sumPhase)[i] += curve->phase[i];
        }
    }
}
