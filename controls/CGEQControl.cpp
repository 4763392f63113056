/*
 * Plots the summed response of a 28-band graphic EQ. Each band with nonzero gain becomes one
 * parametric section at its fixed frequency, with a Q that BandQ looks up from its gain. Gains and
 * bypass come from the CGEQObj given to SetGEQBlock, which is read but not owned.
 * OnParameterChanged marks one band's curve dirty, or all of them on a flatten. DrawPlot
 * recomputes the dirty ones and then draws their sum, or "Bypassed".
 */
#include "controls/CGEQControl.h"

#include "foundation/ObjectType.h"
#include "comm/dsp/CGEQObj.h"
#include "comm/dsp/FilterType.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"

#include <cstdlib>
#include <typeinfo>

namespace {

// Parameter ids within the graphic EQ object.
constexpr int32_t kParamBandGain = 0;
constexpr int32_t kParamBypass = 1;
constexpr int32_t kParamFlatten = 2;

CEQGraphControl::Range GeqRange()
{
    CEQGraphControl::Range range;
    // Gains are in hundredths of a dB, so the axis spans plus and minus 15 dB.
    range.gainMaximum = 1500;
    range.gainMinimum = -1500;
    range.frequencyMinimum = 2000;
    return range;
}

// The graphic EQ's peaks are drawn as the sections give them: no column is pinned to a band's gain.
CFilterResponse::Rules GeqRules()
{
    CFilterResponse::Rules rules;
    rules.scaleParametricQ = true;
    rules.pinParametricPeak = false;
    return rules;
}

// kBandQ from its runs: the Q of each run of k values, k rising.
std::array<uint16_t, 121> BuildBandQ()
{
    // Each run covers k from the previous run's last plus one up to its own last: k 0 to 9 take
    // 71, 10 to 14 take 75. The last run ends at 120, so all 121 entries are filled.
    struct Run {
        int last;
        uint16_t q;
    };
    static const Run runs[] = {
        {9, 71},   {14, 75},  {16, 79},  {17, 84},   {18, 89},   {19, 94},   {21, 100},  {22, 106},  {24, 112},
        {25, 119}, {26, 126}, {27, 130}, {28, 140},  {29, 150},  {31, 160},  {34, 170},  {37, 180},  {39, 190},
        {42, 200}, {45, 210}, {47, 220}, {49, 240},  {51, 250},  {53, 270},  {55, 280},  {57, 300},  {59, 320},
        {62, 340}, {65, 360}, {69, 380}, {72, 400},  {75, 430},  {79, 450},  {82, 480},  {85, 500},  {89, 530},
        {92, 570}, {95, 600}, {99, 640}, {104, 670}, {109, 710}, {114, 760}, {119, 800}, {120, 850},
    };
    std::array<uint16_t, 121> table{};
    int k = 0;
    for (const Run& run : runs)
        for (; k <= run.last; ++k)
            table[std::size_t(k)] = run.q;
    return table;
}

} // namespace

const std::array<uint32_t, CGEQControl::kBands> CGEQControl::kBandFrequencies = {
    3125,  4000,   5000,   6300,   8000,   10000,  12500,  16000,  20000,  25000,  31500,  40000,   50000,   63000,
    80000, 100000, 125000, 160000, 200000, 250000, 315000, 400000, 500000, 630000, 800000, 1000000, 1250000, 1600000,
};

const std::array<uint16_t, 121> CGEQControl::kBandQ = BuildBandQ();

// The table ends at 12.0 dB; a larger gain (the axis reaches 15 dB) keeps the widest Q rather than reading past it.
uint32_t CGEQControl::BandQ(int32_t gain)
{
    // Gain -345 gives 345 / 10 = 34 and Q 170. Gain 1500 gives 150, which is limited to 120 and
    // takes 850. The 64-bit llabs keeps the absolute value of the lowest int32 from overflowing.
    const auto k = std::min<int64_t>(std::llabs(int64_t(gain)) / 10, int64_t(kBandQ.size()) - 1);
    return kBandQ[std::size_t(k)];
}

CGEQControl::CGEQControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParamAddress* address)
    : CEQGraphControl(parent, left, top, right, bottom, address, GeqRange(), 15, GeqRules())
{}

CGEQControl::~CGEQControl() = default;

void CGEQControl::SetGEQBlock(const CGEQObj* block)
{
    m_block = block;
    // A new block can change every gain, so every curve is recomputed.
    InvalidateBandCurves();
}

std::string CGEQControl::GetClassName() const
{
    return "CGEQControl";
}

CIntRect CGEQControl::GetInnerRect() const
{
    return m_rect;
}

bool CGEQControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CGEQControl) || !AddGraphKey(key))
        return false;
    // The bypass and every band gain go into the key, so any change to them gives a new key.
    key->AddColour(m_colour4).AddBool(m_block != nullptr);
    if (m_block) {
        key->AddInt(m_block->bypass);
        for (int32_t gain : m_block->band)
            key->AddInt(gain);
    }
    return true;
}

void CGEQControl::OnMouse(int32_t, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t) {}

bool CGEQControl::Matches(const CParamAddress* address) const
{
    // Ignores the parameter id and sub-index; OnParameterChanged sorts those.
    return address && address->GetDeviceKey() == m_address.GetDeviceKey() &&
           address->GetChannel() == m_address.GetChannel() && address->GetObjectType() == ObjectType::kGeq;
}

// The parameter id decides first: a flatten or bypass sent with sub-index 0 concerns the whole block, not band 0.
CIntRect CGEQControl::OnParameterChanged(const CParamAddress* address)
{
    if (!Matches(address))
        return CIntRect();
    // An invisible control still marks curves dirty but asks for no repaint.
    const CIntRect shown = IsVisible() ? m_rect : CIntRect();
    switch (address->GetParamId()) {
    case kParamBandGain: {
        const int32_t band = address->GetSubIndex();
        // A sub-index outside the bands added with AddBand is ignored.
        if (band < 0 || band >= GetBandCount())
            return CIntRect();
        m_curves[std::size_t(band)]->dirty = true;
        return shown;
    }
    case kParamBypass:
        return shown;
    case kParamFlatten:
        InvalidateBandCurves();
        return shown;
    default:
        return CIntRect();
    }
}

void CGEQControl::ComputeBand(int32_t band, EQBandCurve& curve)
{
    // Without a block, or beyond 28 bands, a band counts as flat.
    const int32_t gain = m_block && band < kBands ? m_block->band[std::size_t(band)] : 0;
    // A flat band's curve is cleared, so it adds nothing to the sum.
    if (gain == 0) {
        curve.Clear();
        return;
    }
    m_maths.ComputeBandResponse(curve, FT_PARAMETRIC, kBandFrequencies[std::size_t(band)], BandQ(gain), gain, false);
}

void CGEQControl::DrawPlot(CGraphics* graphics)
{
    PlotScope scope(*this, graphics);
    // Dirty bands are recomputed even while bypassed, so the curves are current when the bypass is
    // lifted.
    RecomputeDirtyBands();
    if (m_block && m_block->bypass == 1) {
        DrawPlotMessage(graphics, "Bypassed");
        return;
    }
    SumCurves(nullptr, false);
    DrawSumCurve(graphics, m_responseColour);
}
