#pragma once

#include "controls/CBaseControlPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CButtonControl;
class CImageHolder;

// The strip across the top of the main window: one picture button per system command (preferences, save,
// open, undo, redo, add and delete device, add and delete rack, the four right-pane panels, the online switch
// and the global mute switch). Each button is bound to its system property {-2, 0, 0, id, 0, 0}; a click sets
// it and the model runs the command, and what a button shows (on or off picture, faded while unavailable)
// follows the model's answers when the strip is refreshed. Clicks record no undo step. The panel places the
// buttons, paints the background (dark red while the system is muted) and the small name picture beside the
// mute switch. CCore creates it with itself as owner and deletes it. UI thread only.
class CToolbarView : public CBaseControlPanel {
public:
    explicit CToolbarView(CCore* owner);
    ~CToolbarView() override;

    // The button bound to the system property, null for a property without one.
    CButtonControl* GetButton(int32_t propertyId) const;
    // Where the small picture beside the mute button goes, whether or not that button shows.
    CIntRect GetNamePictureRect() const;

    // CBaseControlPanel
    void DrawBackground(const CIntRect* rect) override;
    void Layout(const CIntRect* client) override;
    bool IsEmptyAt(const CIntPoint* point) const override;
    std::string GetTitle() const override;
    void OnRefresh() override;

private:
    // Shows or hides the mute switch as the preferences say.
    void ApplyMuteButtonPreference();
    // The pictures, owned here; the buttons only point at them.
    std::array<std::unique_ptr<CImageHolder>, 20> m_images;
    std::array<CButtonControl*, 15> m_buttons{};
};
