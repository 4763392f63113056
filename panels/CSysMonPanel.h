#pragma once

#include "controls/CBaseControlPanel.h"

#include <memory>
#include <optional>
#include <vector>

class CDevice;
class CImageHolder;

// The system monitor: every device's tile (drawn by its family), flowing left to right in rows across the
// panel, rack after rack and within a rack in device order, with each rack's name on a band under its tiles;
// a faint watermark in the middle. Rows are 160 pixels apart, tiles 140 high, the bands fill the 20 between.
// A double click on a tile opens that device's panel. The main window asks it to redraw one tile, whole or
// only its meters, when a device reports a change. It neither scrolls nor holds controls. CCore creates it
// with itself as owner and deletes it. UI thread only.
class CSysMonPanel : public CBaseControlPanel {
public:
    static constexpr int32_t kTileHeight = 140;
    static constexpr int32_t kRowHeight = 160;

    explicit CSysMonPanel(CCore* owner);
    ~CSysMonPanel() override;

    // Where the device's tile lies, walking the flow as drawing does (every tile, also one of width 0, closes
    // a row it does not fit in); nothing when the device is in no rack.
    std::optional<CIntRect> FindDeviceTile(const CDevice* device) const;
    // The tile of the model's device at the index (below the device count), for hit tests: here a tile of
    // width 0 never closes a row. Empty when the device is in no rack.
    CIntRect GetDeviceTileRect(int32_t index) const;
    // Redraws one tile into the back buffer and invalidates it in the host window: the whole tile with full,
    // else only its meters that moved (see RedrawTileMeters), as one rectangle. Returns the rectangle invalidated (window
    // coordinates); a device in no rack changes nothing and gives an empty one.
    CIntRect RedrawDeviceTile(CDevice* device, bool full);
    // A level report: repaints into the back buffer only the meters of the device's tile whose drawing the report
    // changed and invalidates the box around them (they stand in one row) in the host window. Returns their
    // rectangles (window coordinates); none when nothing moved or the device is in no rack.
    std::vector<CIntRect> RedrawTileMeters(CDevice* device);

    // What shows on a tile follows the model: a change of one of a device's values marks its tile, and the marked
    // tiles repaint their meters together (RedrawMarkedTiles), so a batch of changes costs one repaint per tile.
    // A mark with `post` asks the main window for that repaint (WM_REDRAW_MONITOR_TILES) unless one is asked for
    // already; a monitor never laid out asks nothing, as it has nothing drawn to keep. Does not paint.
    void MarkTile(std::int32_t deviceKey, bool post);
    // Every tile's meters are read again at the next repaint: for a change that names no one value.
    void MarkAllTiles(bool post);
    // Repaints the meters of the marked tiles that changed (RedrawTileMeters) and clears the marks.
    void RedrawMarkedTiles();
    // Clears the marks without painting: a monitor that is not shown is drawn whole when it is shown again.
    void ForgetMarkedTiles();

    // CBaseControlPanel
    void OnParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty) override;
    void OnOverlayParameterChanged(const CParamAddress* address, std::vector<CIntRect>* dirty) override;
    void DrawBackground(const CIntRect* rect) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    std::string GetTitle() const override;

private:
    void DrawWatermark(const CIntRect& region);
    // One posted repaint for all marks until it is done.
    void AskForRepaint();

    std::unique_ptr<CImageHolder> m_watermark;
    // The devices whose tiles wait for a meters repaint, by key: a device removed meanwhile is skipped.
    std::vector<std::int32_t> m_markedTiles;
    bool m_allMarked = false;
    bool m_repaintAsked = false;
};
