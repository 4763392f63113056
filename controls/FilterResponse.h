#pragma once
// The frequency response of EQ bands and crossover filters as the EQ graphs draw it: each filter type stands for
// a set of analogue sections, evaluated on a continuous logarithmic frequency axis (no sampling effects). The
// graphs keep one curve per band and recompute it only when the band changed; drawing sums the stored curves.
// Plain maths: no model, no drawing. Any thread, one instance per thread.

#include <cstdint>
#include <string>
#include <vector>

// The cached response of one band: magnitude in dB and phase in radians per column of its graph.
struct EQBandCurve {
    // Set when the band must be computed again before it is next drawn.
    bool dirty = true;
    std::vector<double> magnitude;
    std::vector<double> phase;

    // Makes both arrays `count` zeros long and marks the curve dirty.
    void Resize(std::size_t count);
    // Every entry back to 0.0; the size stays.
    void Clear();
    int32_t Count() const { return int32_t(magnitude.size()); }
};

// What a filter-type code names: the EQ types 0 to 12, the crossover alignments k (high-pass 100 + k, low-pass
// 200 + k). Empty names for codes that name nothing.
namespace FilterTypes {
constexpr int32_t kCrossoverCount = 12;
constexpr int32_t kHighPassBase = 100;
constexpr int32_t kLowPassBase = 200;
constexpr int32_t kSteepAlignmentFirst = 9; // the 48 dB alignments, 9 to 11

// "Parametric", "Low Shelf" ... for the EQ types the type selectors offer; empty for the others.
std::string EqTypeName(int32_t type);
// "LR-24" and "24dB Linkwitz-Riley" for alignment k (0 to 11).
std::string CrossoverLabel(int32_t k);
std::string CrossoverDescription(int32_t k);
bool IsCrossover(int32_t type);
} // namespace FilterTypes

// One graph's instance of the response maths, bound to its columns and its rules. The graphs differ in a few
// rules (see Rules); everything else is shared.
class CFilterResponse {
public:
    struct Rules {
        // Parametric sections narrow with the gain (q' = q / 10^(|g| / 40)).
        bool scaleParametricQ = true;
        // The column whose interval holds a Parametric band's frequency shows exactly the band's gain, so that
        // the drawn peak reaches it.
        bool pinParametricPeak = true;
        // The column whose interval holds a Notch band's frequency shows notchFloorDb (the bottom of the plot).
        bool pinNotch = false;
        double notchFloorDb = -18.0;
        // An all-pass band's phase jumps from -pi to +pi by a vertical line where it wraps.
        bool wrapAllpassPhase = false;
        // Bessel sections keep their corner frequency within ClampSectionFrequency.
        bool clampBessel = false;
    };

    CFilterResponse() = default;
    explicit CFilterResponse(const Rules& rules) : m_rules(rules) {}

    // Columns i = 0 .. count - 1 at 10^(L0 + i (L1 - L0) / count) Hz, L0 and L1 the log10 of the limits given in
    // hundredths of a hertz; the last column lies one step below the maximum.
    void SetAxis(uint32_t minimumHundredths, uint32_t maximumHundredths, int32_t count);
    // Columns at the given frequencies in hertz, rising.
    void SetColumns(std::vector<double> hertz);
    const std::vector<double>& GetColumns() const { return m_columns; }
    int32_t GetColumnCount() const { return int32_t(m_columns.size()); }

    // The sample rate the graph stands for: the Bessel limit and the Nyquist guard follow it.
    void SetSampleRate(int32_t hertz) { m_sampleRate = hertz; }
    int32_t GetSampleRate() const { return m_sampleRate; }
    const Rules& GetRules() const { return m_rules; }
    Rules& GetRules() { return m_rules; }

    // Clears the curve, then adds the sections of the type at every column; leaves it all zero in the flat
    // cases (bypassed; Parametric or shelf at 0 dB; a crossover at 10 Hz or below; codes without sections).
    // Frequency in hundredths of a hertz, Q in hundredths (whole degrees for Phase), gain in hundredths of a
    // dB. The curve must be as long as the columns. Does not clear the dirty flag.
    void ComputeBandResponse(EQBandCurve& curve, int32_t type, uint32_t frequency, uint32_t q, int32_t gain,
                             bool bypass) const;
    // Adds one section H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0) at s = j f / f0 to every column.
    void EvalSection(EQBandCurve& curve, double b2, double b1, double b0, double a2, double a1, double a0,
                     double f0) const;
    // The limit on a Bessel section's corner frequency: 22 kHz at 48 kHz, else 44 kHz; never below 10 Hz.
    double ClampSectionFrequency(double f0) const;

    // Sections whose corner would lie at or beyond the Nyquist frequency, or at 0 Hz, are moved inside; no
    // section ever contributes less than this (a zero of the response at a column's exact frequency).
    static constexpr double kMagnitudeFloorDb = -200.0;
    static constexpr double kLowestSectionFrequency = 10.0;

private:
    // What the column rules of one band need to know while its sections are added.
    struct BandContext {
        int32_t type = 0;
        double bandFrequency = 0.0;
        double gainDb = 0.0;
    };
    void AddSection(EQBandCurve& curve, const double (&b)[3], const double (&a)[3], double f0,
                    const BandContext* band) const;
    void AddCrossover(EQBandCurve& curve, int32_t type, double f) const;
    double GuardFrequency(double f0) const;

    Rules m_rules;
    int32_t m_sampleRate = 96000;
    std::vector<double> m_columns;
};

// Adds every curve that `include` accepts, column by column, into sum (resized to the columns, cleared first).
// Curves shorter than the sum add nothing beyond their end.
void SumBandCurves(const std::vector<const EQBandCurve*>& curves, std::vector<double>& sumMagnitude,
                   std::vector<double>* sumPhase, std::size_t columns);
