/*
 * Draws one channel's filter response from filter blocks it only reads. m_bands holds the blocks
 * in band order beside the base class's curves, and the add, insert and remove methods change both
 * lists at the same index, so band i has curve i. ComputeBand turns a block into its curve,
 * SumBands recomputes dirty curves and sums those that count, and DrawPlot draws the sum, the
 * phase, the selected band's fill, the handles and then the overlay graphs. OnParameterChanged
 * marks one band's curve dirty, and AddDrawKey writes every input the picture depends on, or
 * returns false when an overlay prevents a key.
 */
#include "controls/CPEQControl.h"

#include "foundation/ObjectType.h"
#include "comm/CDevice.h"
#include "comm/dsp/CFilterObj.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CDrawKey.h"
#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "controls/EQCurveDrawing.h"
#include "core/ParamRouting.h"
#include "platform/Graphics.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>

namespace {

constexpr double kTwoPi = 6.283185307;

CFilterResponse::Rules PeqRules()
{
    CFilterResponse::Rules rules;
    rules.scaleParametricQ = true;
    rules.pinParametricPeak = true;
    rules.pinNotch = true;
    rules.wrapAllpassPhase = true;
    rules.clampBessel = true;
    return rules;
}

// Types up to FT_LAST_EQ are EQ bands; CountsInChannelSum uses this to keep every higher type in
// the sum even when locked.
bool IsEqBand(const CFilterObj& block)
{
    return block.type <= FT_LAST_EQ;
}

} // namespace

CPEQControl::CPEQControl(CBaseControlPanel* parent, const CParamAddress* address, CIntRect rect)
    : CEQGraphControl(parent, rect.left, rect.top, rect.right, rect.bottom, address, Range(), 40, PeqRules())
{}

CPEQControl::~CPEQControl() = default;

void CPEQControl::AddBand(const CFilterObj* band)
{
    m_bands.push_back(band);
    AddCurve();
}

void CPEQControl::InsertBand(const CFilterObj* band, int32_t fromEnd)
{
    // Trace with 5 bands: fromEnd 2 gives position 3, before the last two; fromEnd 0 appends;
    // fromEnd 5 inserts at the front; fromEnd 6 or a negative value does nothing, as does any call
    // on an empty list, even with fromEnd 0.
    if (m_bands.empty() || fromEnd < 0 || std::size_t(fromEnd) > m_bands.size())
        return;
    const std::size_t position = m_bands.size() - std::size_t(fromEnd);
    m_bands.insert(m_bands.begin() + std::ptrdiff_t(position), band);
    InsertCurve(position);
}

const CFilterObj* CPEQControl::GetBandBlock(int32_t band) const
{
    return band >= 0 && std::size_t(band) < m_bands.size() ? m_bands[std::size_t(band)] : nullptr;
}

void CPEQControl::RemoveBandAt(int32_t band)
{
    if (band >= 0 && std::size_t(band) < m_bands.size()) {
        m_bands.erase(m_bands.begin() + band);
        RemoveCurve(std::size_t(band));
    }
    // Clearing the selection keeps it from naming a band whose index has shifted; it runs even
    // when nothing was removed.
    SetSelectedCurve(-1);
}

void CPEQControl::RemoveAllBands()
{
    m_bands.clear();
    RemoveAllCurves();
    SetSelectedCurve(-1);
}

void CPEQControl::AddOverlayGraph(CPEQControl* other)
{
    m_overlayGraphs.push_back(other);
}

std::string CPEQControl::GetClassName() const
{
    return "CPEQControl";
}

// Answers only to filter-object addresses of this device and channel whose sub-index names an
// existing band, whatever the parameter id; CBaseControl::Matches is not consulted.
bool CPEQControl::Matches(const CParamAddress* address) const
{
    return address && address->GetDeviceKey() == m_address.GetDeviceKey() &&
           address->GetChannel() == m_address.GetChannel() && address->GetObjectType() == ObjectType::kFilter &&
           address->GetSubIndex() >= 0 && address->GetSubIndex() < GetBandCount();
}

CIntRect CPEQControl::OnParameterChanged(const CParamAddress* address)
{
    if (!Matches(address))
        return CIntRect();
    // Matches has bounded the sub-index by the band count, and the curve list is as long as the
    // band list, so this index is in range; only that band is recomputed by the next SumBands.
    m_curves[std::size_t(address->GetSubIndex())]->dirty = true;
    Refresh();
    // An empty rectangle means nothing to repaint: the graph is hidden, or IsMovedByDragStep
    // reports the address as one the current drag step moves.
    return IsVisible() && !IsMovedByDragStep(*address) ? m_rect : CIntRect();
}

bool CPEQControl::Refresh()
{
    bool changed = CBaseControl::Refresh();
    const CDevice* device = ParamRouting::FindDevice(m_address.GetDeviceKey());
    // An unknown device key gives the dark labels; a switch redraws the background because
    // RenderBackgroundExtras paints the phase labels there.
    const bool white = device && (device->IsModelGroupB() || device->IsModelGroupD());
    if (white != m_whitePhaseLabels) {
        m_whitePhaseLabels = white;
        InvalidateBackground();
        changed = true;
    }
    return changed;
}

void CPEQControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>* dirty, int32_t wheel)
{
    OnHandleMouse(type, point, dirty, wheel);
}

void CPEQControl::OnDoubleClickAway(std::vector<CIntRect>* dirty)
{
    m_showPhase = !m_showPhase;
    InvalidateBackground();
    dirty->push_back(m_rect);
}

void CPEQControl::ComputeBand(int32_t band, EQBandCurve& curve)
{
    const CFilterObj& block = *m_bands[std::size_t(band)];
    // Set before every band because sampleRate is a public field that may change between draws.
    m_maths.SetSampleRate(sampleRate);
    // A flags value of 1 is passed as true; FillsBand treats the same value as a band it does not
    // fill.
    m_maths.ComputeBandResponse(curve, block.type, uint32_t(block.frequency), uint32_t(block.q), block.gain,
                                block.flags == 1);
}

bool CPEQControl::CountsInChannelSum(const CFilterObj& block)
{
    // Trace: a locked block of type FT_LAST_EQ or lower is left out; an unlocked EQ band, or any
    // higher type whether locked or not, counts.
    return !(block.lockBits != 0 && IsEqBand(block));
}

bool CPEQControl::HasHandle(int32_t band) const
{
    const CFilterObj& block = *m_bands[std::size_t(band)];
    // Crossover types and locked blocks get no handle.
    return !IsCrossoverType(block.type) && block.lockBits == 0;
}

uint32_t CPEQControl::HandleFrequency(int32_t band) const
{
    return uint32_t(m_bands[std::size_t(band)]->frequency);
}

int32_t CPEQControl::HandleGain(int32_t band) const
{
    const CFilterObj& block = *m_bands[std::size_t(band)];
    // Only the parametric and shelf types place the handle at their gain; every other type puts it
    // at gain 0.
    const bool gainShown = block.type == FT_PARAMETRIC || block.type == FT_LOW_SHELF || block.type == FT_HIGH_SHELF;
    return gainShown ? block.gain : 0;
}

CParamAddress CPEQControl::BandParam(int32_t band, int32_t paramId) const
{
    return CParamAddress(m_address.GetDeviceKey(), m_address.GetChannel(), ObjectType::kFilter, paramId, band, 0);
}

CParamAddress CPEQControl::SelectedBandParam() const
{
    return CParamAddress(m_address.GetDeviceKey(), -1, 0, kSelectedBandParam, m_address.GetChannel(), 0);
}

void CPEQControl::SumBands()
{
    // The lambda reads m_bands by index, so the band list must still match the curves when the
    // base calls it.
    SumCurves([this](int32_t band) { return CountsInChannelSum(*m_bands[std::size_t(band)]); }, true);
}

void CPEQControl::AddFilterBlocksKey(CDrawKey* key, const std::vector<const CFilterObj*>& bands)
{
    // The count goes first so that lists of different lengths cannot produce the same run of
    // values.
    key->AddWord(bands.size());
    for (const CFilterObj* block : bands)
        key->AddInt(block->type)
            .AddInt(block->frequency)
            .AddInt(block->q)
            .AddInt(block->gain)
            .AddInt(block->flags)
            .AddInt(block->lockBits);
}

void CPEQControl::AddBandsKey(CDrawKey* key) const
{
    // The sample rate is keyed because ComputeBand passes it into every band's response.
    key->AddInt(sampleRate);
    AddFilterBlocksKey(key, m_bands);
}

bool CPEQControl::AddDrawKey(CDrawKey* key) const
{
    // A subclass may draw more than this key knows of; it answers for itself.
    if (typeid(*this) != typeid(CPEQControl) || !AddGraphKey(key))
        return false;
    AddBandsKey(key);
    key->AddColour(m_phaseColour)
        .AddColour(m_selectedFill)
        .AddBool(m_showPhase)
        .AddBool(m_whitePhaseLabels)
        .AddBool(showOverlays);
    // Without overlays the key is complete here, since no other graph's curve appears in the
    // picture.
    if (!showOverlays)
        return true;
    key->AddWord(m_overlayGraphs.size());
    for (const CPEQControl* other : m_overlayGraphs) {
        // The other graph draws within its own plot: only a plot inside this graph's area keeps to its picture.
        const CIntRect plot = other->GetPlotOnPanel();
        if (plot.left < m_rect.left || plot.top < m_rect.top || plot.right > m_rect.right ||
            plot.bottom > m_rect.bottom)
            return false;
        // A dirty overlay curve also makes the method return false; what was already written stays
        // in the key on either early return.
        for (const auto& curve : other->m_curves)
            if (curve->dirty)
                return false;
        // The overlay's plot rectangle and gain range place its curve, so both join the key beside
        // its colour and blocks.
        key->AddRect(plot)
            .AddInt(other->m_range.gainMaximum)
            .AddInt(other->m_range.gainMinimum)
            .AddColour(other->m_overlayColour);
        other->AddBandsKey(key);
    }
    return true;
}

void CPEQControl::DrawPlot(CGraphics* graphics)
{
    {
        // The scope ends at the closing brace, before the overlays draw, since each overlay opens
        // its own PlotScope in DrawOverlayCurve.
        PlotScope scope(*this, graphics);
        // Recomputes dirty curves before any curve or sum below is read.
        SumBands();
        const double y0 = m_rect.top + ZeroDbY();
        const float left = float(m_rect.left + m_plot.left);
        const float right = float(m_rect.left + m_plot.right);

        if (FillsBand(m_selected)) {
            CurvePoints(GetCurve(m_selected).magnitude, 1.0, m_fillPoints);
            // The curve is closed along the 0 dB line, a point at the plot's left edge first and
            // one at its right edge last, so the fill covers the area between the band's curve and
            // 0 dB.
            m_fillPoints.insert(m_fillPoints.begin(), Gdiplus::PointF(left, float(y0)));
            m_fillPoints.emplace_back(right, float(y0));
            const Gdiplus::SolidBrush fill(ToColor(m_selectedFill));
            FillCurveArea(graphics, fill, m_fillPoints.data(), int(m_fillPoints.size()), CurveClip());
        }

        if (m_bands.empty()) {
            DrawPlotMessage(graphics, kNoBandsText);
        } else {
            DrawSumCurve(graphics, m_responseColour);
            if (m_showPhase) {
                m_phasePoints.resize(m_sumPhase.size());
                for (std::size_t i = 0; i < m_sumPhase.size(); ++i) {
                    // The summed phase is drawn within +-pi: +-pi spans the plot's height around the 0 dB line.
                    const double e = std::remainder(m_sumPhase[i], kTwoPi);
                    // Each phase sample takes one pixel column, counted from the plot's left edge.
                    m_phasePoints[i] = Gdiplus::PointF(left + float(i), float(y0 - e * PlotHeight() / kTwoPi));
                }
                const Gdiplus::Pen phase(ToColor(m_phaseColour), 2.0f);
                DrawCurveLines(graphics, phase, m_phasePoints.data(), int(m_phasePoints.size()), CurveClip());
            }
            if (GetShown().available) {
                DrawHandles(graphics, m_plotColour);
                for (int32_t i = 0; i < GetBandCount(); ++i) {
                    const int32_t type = m_bands[std::size_t(i)]->type;
                    const CIntRect handle = GetHandleRect(i);
                    // Only phase and allpass bands whose handle rectangle is not empty get a type
                    // label.
                    if (handle.IsEmpty() || (type != FT_PHASE && type != FT_ALLPASS))
                        continue;
                    CIntRect above = handle;
                    // The label box has the handle's size and sits directly above it.
                    above.Offset(0, -handle.Height());
                    DrawTextInRect(graphics, &above, "Oxygen", 8, type == FT_PHASE ? "Ph" : "AP", 0x22, &kTextWhite);
                }
            }
        }
    }
    // Overlays are drawn after this graph's own plot, each in its own plot rectangle but clipped
    // to this control's draw region.
    if (showOverlays)
        for (CPEQControl* other : m_overlayGraphs)
            other->DrawOverlayCurve(graphics, GetDrawRegion());
}

bool CPEQControl::FillsBand(int32_t band) const
{
    // Only the selected band can be filled, so a selection of -1 or an index past the list fills
    // nothing.
    if (band != m_selected || band < 0 || band >= GetBandCount())
        return false;
    const CFilterObj& block = *m_bands[std::size_t(band)];
    return block.flags != 1 && block.lockBits == 0;
}

bool CPEQControl::BandDragPicture(int32_t band, DragPicture* picture)
{
    // The phase moves over the whole plot; without bands the graph draws no curve to follow.
    if (m_showPhase || m_bands.empty() || band < 0 || band >= GetBandCount())
        return false;
    // Brings the band curves and m_sumMagnitude up to date before the layers read them.
    SumBands();
    // The band's area under the summed curve, as the overlay draws them.
    picture->layers.push_back(FillsBand(band) ? AreaLayer(GetCurve(band).magnitude, 1.0, 0) : CurveLayer());
    picture->layers.push_back(StrokeLayer(m_sumMagnitude, 2.0f, 0));
    if (GetShown().available) {
        // The handle's circle and number, and the type's name above it.
        CIntRect handle = GetHandleRect(band);
        if (!handle.IsEmpty()) {
            // The mark grows by 2 pixels on each side and by a further handle height upward,
            // covering the type label drawn one handle height above the handle.
            handle.Inflate(2, 2 + handle.Height(), 2, 2);
            picture->marks.push_back(handle);
        }
    }
    return true;
}

void CPEQControl::DrawOverlayCurve(CGraphics* graphics, const CIntRect& region)
{
    PlotScope scope(*this, graphics);
    SumBands();
    // An overlay with no bands draws nothing, without the message its own graph shows for an empty
    // list.
    if (!m_bands.empty())
        DrawSumCurve(graphics, m_overlayColour, &region);
}

void CPEQControl::RenderBackgroundExtras(CGraphics* g)
{
    if (!m_showPhase)
        return;
    const CColour labelColour = m_whitePhaseLabels ? kTextWhite : m_phaseColour;
    const Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFFu), 1.0f);
    const int32_t pr = m_plot.right, pb = m_plot.bottom;
    const int32_t span = m_range.gainMaximum - m_range.gainMinimum;
    char text[32];
    // A tick every 300 units from the range's minimum up to its maximum; a span of zero or less
    // draws none, which also avoids dividing by zero.
    for (int32_t d = m_range.gainMinimum; span > 0 && d <= m_range.gainMaximum; d += 300) {
        // Trace with a range of -1800 to 1800: d = 0 gives f = 1800 / 3600 of the plot height, so
        // the tick sits halfway up from the plot's bottom.
        const auto f = int32_t(float(d - m_range.gainMinimum) / float(span) * float(PlotHeight()));
        const int32_t y = pb - f;
        if (d % 2 != 0)
            continue;
        g->Check(g->Get()->DrawLine(&white, Gdiplus::REAL(pr), Gdiplus::REAL(y), Gdiplus::REAL(pr + ScaleDpi(3)),
                                    Gdiplus::REAL(y)));
        // The label is a tenth of d with its sign: 1800 prints +180, 0 prints 0 and -900 prints
        // -90.
        std::snprintf(text, sizeof text, d > 0 ? "+%d" : "%d", d / 10);
        // The label box starts just right of the tick, is 10 scaled pixels high centred on it, and
        // runs to the control's width.
        const CIntRect label(pr + ScaleDpi(4), y - ScaleDpi(5), m_rect.Width(), y + ScaleDpi(5));
        DrawTextInRect(g, &label, "Oxygen", 8, text, TEXT_LEFT, &labelColour);
    }
    // The two axis titles run upwards, centred on the plot's middle, in the left and right margins.
    const int32_t middle = m_plot.top + PlotHeight() / 2;
    const int32_t length = ScaleDpi(100), thickness = ScaleDpi(15);
    auto title = [&](int32_t centreX, const char* text, const CColour& colour) {
        // Save and Restore bracket the translation and rotation so nothing drawn after a title is
        // turned; rotating by 270 degrees makes the text read upwards.
        const Gdiplus::GraphicsState state = g->Get()->Save();
        g->Check(g->Get()->TranslateTransform(Gdiplus::REAL(centreX), Gdiplus::REAL(middle)));
        g->Check(g->Get()->RotateTransform(270.0f));
        // The box is centred on the translated origin, so the title is centred at centreX and the
        // plot's middle.
        const CIntRect box(-length / 2, -thickness / 2, length / 2, thickness / 2);
        DrawTextInRect(g, &box, "Oxygen", 9, text, 0x22, &colour);
        g->Check(g->Get()->Restore(state));
    };
    title(ScaleDpi(8), "Gain / dB", kTextWhite);
    // The right title shares the phase labels' colour so it changes with them.
    title(m_rect.Width() - ScaleDpi(8), "Phase / degrees", labelColour);
}
