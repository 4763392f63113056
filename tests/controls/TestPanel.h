#pragma once
// A small panel of test controls for the framework's tests: every control counts what the panel asks of it
// (draws, mouse events, keys, focus, parameter changes) and paints its rectangle in its own colour, so that a
// test can check which controls a repaint touched and what the back buffer holds.

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "foundation/CParamValue.h"

#include <memory>
#include <string>
#include <vector>

struct MouseCall {
    int32_t type = 0;
    CIntPoint point;
    int32_t wheel = 0;
};

class CountingControl : public CBaseControl {
public:
    CountingControl(CBaseControlPanel* parent, const CIntRect& rect, const CParamAddress& address,
                    uint32_t argb = 0xFF00C000, int32_t style = 0);

    uint32_t colour;
    int draws = 0;
    CIntRect lastRegion;
    std::vector<MouseCall> mouse;
    std::vector<UINT> keys;
    int enterKeys = 0;
    int killFocus = 0;
    int changes = 0;
    // Drawing order across all controls of a panel, filled when set.
    std::vector<const CountingControl*>* drawLog = nullptr;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnKey(UINT key, UINT flags) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    CIntRect OnKillFocus() override;
    void OnEnterKey() override;
    std::string GetClassName() const override { return "CountingControl"; }
};

class TestPanel : public CBaseControlPanel {
public:
    explicit TestPanel(CCore* owner = nullptr, std::string title = "Test Panel");
    ~TestPanel() override;

    struct Options {
        bool overlay = false;
        bool tab = false;
        uint32_t argb = 0xFF00C000;
        int32_t style = 0;
    };
    CountingControl* Add(const CIntRect& rect, const CParamAddress& address, Options options);
    CountingControl* Add(const CIntRect& rect, const CParamAddress& address = CParamAddress())
    {
        return Add(rect, address, Options());
    }
    // Counters of every control set back to zero.
    void ResetCounts();

    using CBaseControlPanel::AddControl;
    using CBaseControlPanel::SetPreferredSize;

    std::string title;
    int backgrounds = 0;
    std::vector<const CountingControl*> drawLog;

    // CBaseControlPanel
    std::string GetTitle() const override { return title; }
    void DrawBackground(const CIntRect* rect) override;
};
