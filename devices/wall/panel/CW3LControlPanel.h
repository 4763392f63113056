#pragma once

#include "devices/wall/IW3LPanel.h"
#include "devices/wall/panel/CWallControlPanel.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CW3LDevice;
class CW3LPageListControl;
class IFamilyHost;
struct WallPaintItem;

// The drawn editor of one W3L wall controller: its name and commands at the top, the page list with the display
// time-outs and the network settings in the left column, and right of the page list the editor of the selected
// page, one group of controls per kind of page (preset recall, gain change, routing change, source select), all
// four built once and shown one at a time. Every control is bound to a device-level parameter of the device; the
// device edits the page and asks the panel to refresh (RefreshPage). The pictures are shared by every W3L panel
// of the process. UI thread only.
class CW3LControlPanel : public CWallControlPanel, public IW3LPanel {
public:
    // The editor groups, for tests and pictures.
    enum class Group { Preset, Gain, Routing, Source, Advanced };

    CW3LControlPanel(IFamilyHost* host, CW3LDevice* device);
    ~CW3LControlPanel() override;

    // Brings the lock caption, the network controls and the editor of the selected page up to date with the
    // device: refills the selected editor's lists (trees keep what was open) and shows that editor's group
    // alone; none while no page is selected. Tells the device what the lists now select. Does not paint.
    void UpdateFromDevice() override;

    // The controls of a group, in the order they were built (45 controls in all).
    std::vector<CBaseControl*> GetGroup(Group group) const;
    // The logo's height at the dpi for its picture's pixel size: 100 pixels wide, its height from the aspect;
    // 0 for a picture without pixels.
    static int32_t LogoHeight(int32_t dpi, uint32_t pictureWidth, uint32_t pictureHeight);

    // One thing the static painting draws: a text in a rectangle, or a dark backing under a field.
    using PaintItem = WallPaintItem;
    // What DrawBackground paints over the background fill for the clip, in order: only what meets the clip,
    // except the status line and the global-mute frame, which are painted whatever the clip.
    std::vector<PaintItem> PlanPaint(const CIntRect& clip) const;

    // Controls only the W3L has, for tests and the painting.
    CButtonControl* BitmapButton() const { return m_bitmap; }
    CW3LPageListControl* PageList() const { return m_pages; }

    // IW3LPanel
    void LayoutAgain() override;
    bool BeginPageNameEdit() override;
    // IDevicePanel
    int GetCurrentPage() const override { return 0; }
    void ShowPage(int) override { UpdateFromDevice(); }
    bool BeginPresetRename(int) override { return false; }
    // CBaseControlPanel
    std::string GetTitle() const override;
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;

protected:
    // CWallControlPanel
    void PushEditorRows() override;
    CImageHolder* ListButtonPicture(bool add) const override;
    Colours GetColours() const override;
    // CBaseControlPanel
    uint64_t GetStaticLayerKey() const override;

private:
    void Build();
    void ShowGroup(Group group, bool show);
    void RefreshPresetEditor();
    void RefreshGainEditor();
    void RefreshRoutingEditor();
    void RefreshSourceEditor();

    CW3LDevice* m_device;
    CButtonControl* m_bitmap = nullptr;
    CW3LPageListControl* m_pages = nullptr;
};
