/*
 * Draws and edits a dynamic EQ on top of the EQ graph base. Bands are device-owned blocks added in
 * order, each paired with a curve and a cached live gain read through ParamRouting. Refresh and
 * OnParameterChanged keep the live gains current: a block change marks that band's curve dirty,
 * and a live-gain change redraws only the plot's inside. DrawPlot fills the selected band's area,
 * then each band's live-gain area with a gradient, then draws the sum curve and handles;
 * BandDragPicture describes the same layers for a drag. The band-hook overrides turn block fields
 * into the graph's frequency, gain and parameter addresses.
 */
#include "controls/CDEQControl.h"

#include "foundation/ObjectType.h"
#include "comm/dsp/CDEQObj.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/EQCurveDrawing.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace {

// Only the low 28 bits of a block's mode are compared with the cut modes.
constexpr uint32_t kModeMask = 0x0FFFFFFFu;

CFilterResponse::Rules DeqRules()
{
    CFilterResponse::Rules rules;
    rules.scaleParametricQ = true;
    rules.pinParametricPeak = true;
    return rules;
}

} // namespace

CDEQControl::CDEQControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParamAddress* address)
    : CEQGraphControl(parent, left, top, right, bottom, address, Range(), 15, DeqRules())
{}

CDEQControl::~CDEQControl() = default;

void CDEQControl::AddBand(const CDEQObj* band)
{
    m_bands.push_back(band);
    // The new band's live gain is read at its index, the band count minus one, so m_bands,
    // m_liveGains and the curves stay aligned by index.
    m_liveGains.push_back(ParamRouting::GetParamValue(LiveGainParam(int32_t(m_bands.size()) - 1)).GetHundredths());
    AddCurve();
}

void CDEQControl::RemoveAllBands()
{
    m_bands.clear();
    m_liveGains.clear();
    RemoveAllCurves();
}

std::string CDEQControl::GetClassName() const
{
    return "CDEQControl";
}

bool CDEQControl::IsCut(int32_t band) const
{
    // Example: a mode of 0x10000002 masks to 2 and counts as a cut.
    const uint32_t mode = m_bands[std::size_t(band)]->mode & kModeMask;
    return mode == 2 || mode == 8;
}

int32_t CDEQControl::SignedGain(int32_t band) const
{
    const int32_t gain = m_bands[std::size_t(band)]->gain;
    // Blocks store the size of the boost or cut: a cutting band storing 600 hundredths (6 dB) is
    // treated as -600.
    return IsCut(band) ? -gain : gain;
}

CParamAddress CDEQControl::LiveGainParam(int32_t band) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), ObjectType::kDeqGain, 0, band, 0);
}

bool CDEQControl::Matches(const CParamAddress* address) const
{
    // Both block changes (kDeq) and live gains (kDeqGain) concern the graph, but only for a
    // sub-index below the number of bands added.
    return address && address->GetDeviceKey() == m_address.GetDeviceKey() &&
           address->GetChannel() == m_address.GetChannel() &&
           (address->GetObjectType() == ObjectType::kDeq || address->GetObjectType() == ObjectType::kDeqGain) &&
           address->GetSubIndex() >= 0 && address->GetSubIndex() < GetBandCount();
}

CMatchScope CDEQControl::GetMatchScope() const
{
    // The scope leaves the object type open because both kDeq and kDeqGain addresses must reach
    // this control; Matches then narrows the match.
    return CMatchScope{m_address.GetDeviceKey(), m_address.GetChannel(), CMatchScope::kAny};
}

bool CDEQControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CDEQControl) || !AddGraphKey(key))
        return false;
    // After the graph's own key come both extra colours, the band count, and then each band's
    // block fields with its cached live gain.
    key->AddColour(m_colour3).AddColour(m_selectedFill).AddWord(m_bands.size());
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        const CDEQObj& block = *m_bands[i];
        key->AddInt(block.type)
            .AddInt(block.frequency)
            .AddInt(block.q)
            .AddInt(block.gain)
            .AddInt(block.bypass)
            .AddWord(block.mode)
            .AddInt(m_liveGains[i]);
    }
    return true;
}

bool CDEQControl::Refresh()
{
    // The base refresh runs first so its changes count too. Every band's live gain is still read
    // and stored after changed is already true, because the short-circuit skips only the
    // comparison.
    bool changed = CBaseControl::Refresh();
    for (int32_t i = 0; i < GetBandCount(); ++i) {
        const int32_t live = ParamRouting::GetParamValue(LiveGainParam(i)).GetHundredths();
        changed = changed || live != m_liveGains[std::size_t(i)];
        m_liveGains[std::size_t(i)] = live;
    }
    return changed;
}

CIntRect CDEQControl::OnParameterChanged(const CParamAddress* address)
{
    if (!Matches(address))
        return CIntRect();
    const int32_t band = address->GetSubIndex();
    if (address->GetObjectType() == ObjectType::kDeq) {
        // A block change invalidates only that band's curve. The whole rect is returned unless
        // IsMovedByDragStep says this address is one the current drag step moved.
        m_curves[std::size_t(band)]->dirty = true;
        CBaseControl::Refresh();
        return IsVisible() && !IsMovedByDragStep(*address) ? m_rect : CIntRect();
    }
    // A live gain moves only the fills inside the plot.
    m_liveGains[std::size_t(band)] = ParamRouting::GetParamValue(LiveGainParam(band)).GetHundredths();
    return IsVisible() ? GetInnerRect() : CIntRect();
}

void CDEQControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t wheel)
{
    // The graph adds no bands on a double click; the panel does.
    if (type != MOUSE_LBUTTONDBLCLK)
        OnHandleMouse(type, point, dirty, wheel);
}

void CDEQControl::ComputeBand(int32_t band, EQBandCurve& curve)
{
    const CDEQObj& block = *m_bands[std::size_t(band)];
    // Frequency and Q are passed as unsigned values and the gain as SignedGain, so a cutting
    // band's response is computed with a negative gain; only a bypass of exactly 1 counts as
    // bypassed.
    m_maths.ComputeBandResponse(curve, block.type, uint32_t(block.frequency), uint32_t(block.q), SignedGain(band),
                                block.bypass == 1);
}

bool CDEQControl::HasHandle(int32_t band) const
{
    return band >= 0 && band < GetBandCount();
}

uint32_t CDEQControl::HandleFrequency(int32_t band) const
{
    return uint32_t(m_bands[std::size_t(band)]->frequency);
}

int32_t CDEQControl::HandleGain(int32_t band) const
{
    const int32_t type = m_bands[std::size_t(band)]->type;
    // Only parametric and shelf bands place their handle at their gain; every other type keeps it
    // on the 0 dB line.
    return type == FT_PARAMETRIC || type == FT_LOW_SHELF || type == FT_HIGH_SHELF ? SignedGain(band) : 0;
}

CParamAddress CDEQControl::BandParam(int32_t band, int32_t paramId) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), ObjectType::kDeq, paramId, band, 0);
}

CParamAddress CDEQControl::SelectedBandParam() const
{
    // The channel word is -1 and the channel moves into the sub-index, which is the device-level
    // form given for kSelectedBandParam.
    return CParamAddress(m_address.GetDeviceKey(), -1, 0, kSelectedBandParam, m_address.GetChannel(), 0);
}

// A band stores the size of its boost or cut: a cutting band takes a drag below the 0 dB line as its gain and
// one above it as none, a boosting band the other way round.
int32_t CDEQControl::DragGain(int32_t band, int32_t gain) const
{
    // Example: a drag to -400 gives a cutting band 400 and a boosting band 0; a drag to +200 gives
    // a cutting band 0 and a boosting band 200.
    if (IsCut(band))
        return gain > 0 ? 0 : -gain;
    return gain < 0 ? 0 : gain;
}

bool CDEQControl::BandDragPicture(int32_t band, DragPicture* picture)
{
    // Returns false with the picture untouched when there is no such band.
    if (m_bands.empty() || band < 0 || band >= GetBandCount())
        return false;
    // The curves and their sum are brought up to date before their magnitudes are copied into
    // layers.
    RecomputeDirtyBands();
    SumCurves(nullptr, false);
    const CDEQObj& block = *m_bands[std::size_t(band)];
    // The band's area when selected, and the part of it its live gain fills, in a gradient spread over the
    // band's whole dB.
    picture->layers.push_back(band == m_selected && block.bypass != 1 ? AreaLayer(GetCurve(band).magnitude, 1.0, 0)
                                                                      : CurveLayer());
    // Example: a gain of 350 gives wholeDb 3 and a live-gain layer; a gain of 50 gives 0 and none,
    // as in DrawPlot.
    const int32_t wholeDb = block.gain / 100;
    if (block.gain != 0 && wholeDb != 0) {
        // s is live gain over full gain, taken as a magnitude: a live 175 on a gain of 350 fills
        // the curve at half scale.
        const double s = std::abs(double(m_liveGains[std::size_t(band)]) / double(block.gain));
        picture->layers.push_back(AreaLayer(GetCurve(band).magnitude, s, uint64_t(int64_t(wholeDb))));
    } else {
        // Every picture therefore gets exactly three layers, with the middle one empty when there
        // is no whole dB to fill.
        picture->layers.emplace_back();
    }
    picture->layers.push_back(StrokeLayer(m_sumMagnitude, 2.0f, 0));
    if (CIntRect handle = GetHandleRect(band); GetShown().available && !handle.IsEmpty()) {
        // The mark is the handle rectangle grown by 2 pixels on each side.
        handle.Inflate(2, 2, 2, 2);
        picture->marks.push_back(handle);
    }
    return true;
}

void CDEQControl::DrawPlot(CGraphics* graphics)
{
    PlotScope scope(*this, graphics);
    RecomputeDirtyBands();
    const double p = PixelsPerDb();
    const float y0 = float(m_rect.top + ZeroDbY());
    const float left = float(m_rect.left + m_plot.left);
    const float right = float(m_rect.left + m_plot.right);
    // Closes the scaled curve into an area by adding points on the 0 dB line at the plot's left
    // and right edges, then fills it clipped to the curve area.
    auto fillArea = [&](int32_t band, double scale, const Gdiplus::Brush& brush) {
        CurvePoints(GetCurve(band).magnitude, scale, m_fillPoints);
        m_fillPoints.insert(m_fillPoints.begin(), Gdiplus::PointF(left, y0));
        m_fillPoints.emplace_back(right, y0);
        FillCurveArea(graphics, brush, m_fillPoints.data(), int(m_fillPoints.size()), CurveClip());
    };

    // A bypassed selected band, or a selection at or beyond the band count, gets no fill.
    if (m_selected >= 0 && m_selected < GetBandCount() && m_bands[std::size_t(m_selected)]->bypass != 1)
        fillArea(m_selected, 1.0, Gdiplus::SolidBrush(ToColor(m_selectedFill)));

    for (int32_t j = 0; j < GetBandCount(); ++j) {
        const int32_t g = m_bands[std::size_t(j)]->gain;
        const int32_t wholeDb = g / 100;
        if (g == 0 || wholeDb == 0)
            continue;
        const double s = std::abs(double(m_liveGains[std::size_t(j)]) / double(g));
        const auto from = Gdiplus::PointF(left, float(int32_t(y0 + wholeDb * p)));
        // The gradient spans from wholeDb below to wholeDb above the zero line and tiles beyond
        // that. Example: wholeDb 6 at 4 pixels per dB runs from y0 + 24 to y0 - 24.
        const auto to = Gdiplus::PointF(left, float(int32_t(y0 - wholeDb * p)));
        Gdiplus::LinearGradientBrush brush(from, to, Gdiplus::Color(DEQ_GRADIENT_COLOURS[0]),
                                           Gdiplus::Color(DEQ_GRADIENT_COLOURS[4]));
        Gdiplus::Color colours[5];
        for (int c = 0; c < 5; ++c)
            colours[c] = Gdiplus::Color(DEQ_GRADIENT_COLOURS[c]);
        const Gdiplus::REAL positions[5] = {0.0f, 0.3f, 0.5f, 0.7f, 1.0f};
        graphics->Check(brush.SetInterpolationColors(colours, positions, 5));
        graphics->Check(brush.SetWrapMode(Gdiplus::WrapModeTile));
        fillArea(j, s, brush);
    }

    // With no bands, both fills above draw nothing, so only the message is drawn.
    if (m_bands.empty()) {
        DrawPlotMessage(graphics, kNoBandsText);
        return;
    }
    SumCurves(nullptr, false);
    DrawSumCurve(graphics, m_responseColour);
    // Handles are drawn only while GetShown().available is set.
    if (GetShown().available)
        DrawHandles(graphics, m_plotColour);
}
