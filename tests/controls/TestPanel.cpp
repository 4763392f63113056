/*
 * Provides a panel and a control that count what happens to them. Each CountingControl fills its
 * rectangle with its colour and counts draws, mouse events, keys, parameter changes, focus loss
 * and Enter. TestPanel::Add points every control at the panel's shared drawLog, so a test sees the
 * order in which controls were drawn. ResetCounts clears all counters between steps, and
 * DrawBackground counts background paints before drawing the real one.
 */
#include "tests/controls/TestPanel.h"

#include "controls/CGraphics.h"
#include "platform/CDC.h"
#include "platform/Graphics.h"
#include "platform/SolidBrush.h"

CountingControl::CountingControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress& address,
                                 uint32_t argb, int32_t style)
    : CBaseControl(parent, rect.left, rect.top, rect.right, rect.bottom, &address, style), colour(argb)
{}

void CountingControl::Draw(CDC*, CGraphics* graphics, const CIntRect* region)
{
    ++draws;
    // The asked region is only recorded; the whole control rectangle is filled whatever the
    // region.
    lastRegion = *region;
    if (drawLog)
        drawLog->push_back(this);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    const CIntRect r = GetControlRect();
    graphics->Check(graphics->Get()->FillRectangle(&brush, Gdiplus::REAL(r.left), Gdiplus::REAL(r.top),
                                                   Gdiplus::REAL(r.Width()), Gdiplus::REAL(r.Height())));
}

void CountingControl::OnMouse(int32_t type, const CIntPoint* point, UINT, std::vector<CIntRect>*, int32_t wheel)
{
    mouse.push_back({type, *point, wheel});
}

CIntRect CountingControl::OnKey(UINT key, UINT)
{
    keys.push_back(key);
    return GetRedrawRect();
}

CIntRect CountingControl::OnParameterChanged(const CParamAddress*)
{
    ++changes;
    // A hidden control returns an empty rectangle, so the change causes no repaint.
    return IsVisible() ? GetRedrawRect() : CIntRect();
}

CIntRect CountingControl::OnKillFocus()
{
    ++killFocus;
    // After counting, the base class still decides the rectangle to repaint on focus loss.
    return CBaseControl::OnKillFocus();
}

void CountingControl::OnEnterKey()
{
    ++enterKeys;
}

TestPanel::TestPanel(CCore* owner, std::string panelTitle) : CBaseControlPanel(owner), title(std::move(panelTitle)) {}

TestPanel::~TestPanel() = default;

CountingControl* TestPanel::Add(const CIntRect& rect, const CParamAddress& address, Options options)
{
    // The roles are bit flags, so with neither option the control gets role 0.
    const unsigned roles =
        (options.overlay ? CControlGroup::kOverlay : 0u) | (options.tab ? CControlGroup::kTabStop : 0u);
    auto* control =
        AddControl(std::make_unique<CountingControl>(this, rect, address, options.argb, options.style), roles);
    control->drawLog = &drawLog;
    return control;
}

void TestPanel::ResetCounts()
{
    backgrounds = 0;
    drawLog.clear();
    for (CBaseControl* c : GetMainList()) {
        // This cast holds only while every control in the main list was added through Add.
        auto* control = static_cast<CountingControl*>(c);
        control->draws = 0;
        control->mouse.clear();
        control->keys.clear();
        control->enterKeys = 0;
        control->killFocus = 0;
        control->changes = 0;
    }
}

void TestPanel::DrawBackground(const CIntRect* rect)
{
    ++backgrounds;
    // After counting, the real background is still painted, so the counted drawing matches what
    // the panel shows.
    CBaseControlPanel::DrawBackground(rect);
}
