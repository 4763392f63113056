#pragma once

#include "controls/CScrollableBaseControlPanel.h"
#include "platform/WinTypes.h"

#include <cstdint>

// A scrollable panel whose content lives in model units and is shown at a zoom (per mille: 1000 shows one model
// unit as one pixel at 96 dpi). The wheel zooms in and out about the cursor, keeping the model point under it
// where it is; a left-button drag that no control captures pans the content with the mouse; an optional grid of
// dots marks every 10 model units. The derived panel reports the content size at the zoom, draws its content at
// the zoom shifted by the scroll position, and computes the zoom at which everything fits (ComputeFitZoom).
// The wheel never zooms out below the fit zoom while a bar shows, never out at all while everything is in view,
// and never to 30000 or beyond. UI thread only.
class CZoomableControlPanel : public CScrollableBaseControlPanel {
public:
    static constexpr int32_t kMaxZoom = 30000;

    explicit CZoomableControlPanel(CCore* owner);
    ~CZoomableControlPanel() override;

    int32_t GetZoom() const { return m_zoom; }
    void SetZoom(int32_t perMille) { m_zoom = perMille; }
    double GetZoomFactor() const { return double(m_zoom) / 1000.0; }
    int32_t GetFitZoom() const { return m_fitZoom; }
    bool IsPanning() const { return m_panning; }
    void SetGridShown(bool shown) { m_gridShown = shown; }
    void SetGridColour(COLORREF colour) { m_gridColour = colour; }

    // Stores the zoom at which the content fits the view; 100 here.
    virtual void ComputeFitZoom();
    // Fits everything: the fit zoom, at the top-left.
    virtual void ResetZoom();
    // The dots of the grid over the model area the view shows at the smaller of the fit and the current zoom,
    // as far as they fall inside the area (buffer pixels); paints nothing outside it.
    void DrawGrid(CDC* dc, const CIntRect& area) const;

    // CBaseControlPanel
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;

protected:
    int32_t m_zoom = 1000;
    int32_t m_fitZoom = 100;

private:
    // Zooms by the notches about the window point.
    void Zoom(double notches, const CIntPoint& point, std::vector<CIntRect>* dirty);
    // The scroll position along one axis for a pan from `from` to `at` that started at position `start`.
    int32_t PanPosition(int32_t start, int32_t at, int32_t from, int32_t content, int32_t view, bool barShown) const;

    bool m_panning = false;
    CIntPoint m_panStartPoint;
    int32_t m_panStartX = 0;
    int32_t m_panStartY = 0;
    bool m_gridShown = false;
    COLORREF m_gridColour = RGB(255, 255, 255);
};
