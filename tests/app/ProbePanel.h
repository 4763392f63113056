#pragma once
// A drawn panel and control for the shell's tests: the panel counts what its hosts ask of it (full
// and overlay repaints per rectangle, refreshes, ends of in-place edits), the control reports its
// rectangle for every change of its address and keeps the last mouse event and keys it was given.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "foundation/CParamAddress.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace probe {

struct RectLess {
    bool operator()(const CIntRect& a, const CIntRect& b) const
    {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    }
};
using RectCounts = std::map<CIntRect, int, RectLess>;

// A control bound to one address that reports its rectangle when the value changes.
class CProbeControl : public CBaseControl {
public:
    CProbeControl(CBaseControlPanel* panel, int32_t left, int32_t top, const CParamAddress& address)
        : CBaseControl(panel, left, top, left + 20, top + 20, &address, 0)
    {}
    void Draw(CDC*, CGraphics*, const CIntRect*) override {}
    void OnMouse(int32_t type, const CIntPoint*, UINT, std::vector<CIntRect>*, int32_t wheel) override
    {
        lastMouse = type;
        lastWheel = wheel;
        // As an open drop list does: the press keeps the panel's capture after the release.
        if (capturesOnPress && type == MOUSE_LBUTTONDOWN)
            TakeCapture();
    }
    CIntRect OnParameterChanged(const CParamAddress*) override { return GetRedrawRect(); }
    CIntRect OnKey(UINT key, UINT) override
    {
        keys.push_back(key);
        return GetRedrawRect();
    }
    void OnEnterKey() override { ++enterPresses; }
    bool capturesOnPress = false;
    int32_t lastMouse = 0;
    int32_t lastWheel = 0;
    std::vector<UINT> keys;
    int enterPresses = 0;
};

// A panel that counts what its hosts ask of it.
class CProbePanel : public CBaseControlPanel {
public:
    explicit CProbePanel(CCore* core, std::string title = "Probe") : CBaseControlPanel(core), m_title(std::move(title))
    {
        SetPreferredSize(300, 200);
    }

    CProbeControl* AddProbe(int32_t left, int32_t top, const CParamAddress& address, bool overlay = false,
                            bool tabStop = false)
    {
        return AddControl(std::make_unique<CProbeControl>(this, left, top, address),
                          (overlay ? CControlGroup::kOverlay : 0u) | (tabStop ? CControlGroup::kTabStop : 0u));
    }
    void OnEditEnd(bool commit) override { editEnds.push_back(commit); }

    CIntRect Redraw(const CIntRect* region, bool returnRegion, bool drawBackground) override
    {
        ++redraws[*region];
        return CBaseControlPanel::Redraw(region, returnRegion, drawBackground);
    }
    CIntRect RedrawOverlay(const CIntRect* region, bool returnRegion) override
    {
        ++overlayRedraws[*region];
        return CBaseControlPanel::RedrawOverlay(region, returnRegion);
    }
    void OnRefresh() override { ++refreshes; }
    std::string GetTitle() const override { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

    int refreshes = 0;
    std::vector<bool> editEnds;
    RectCounts redraws;
    RectCounts overlayRedraws;

private:
    std::string m_title;
};

} // namespace probe

using probe::CProbeControl;
using probe::CProbePanel;
using probe::RectCounts;
