#pragma once

#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBaseControl;
class CBaseControlPanel;

// Controls that come and go, show and hide, and are laid out together: a
// page of a family panel, a strip of channel controls, or simply the
// controls a panel holds itself. The group owns its controls; adding one
// files it in the panel's main list (and, as asked, its overlay list and tab
// order) and in the panel's address index, and deleting one takes it out of
// them first. A hidden group hides its controls without touching their own
// visible flags. A family panel can thus be a few page classes derived from
// this, each building and laying out its own controls. UI thread only.
class CControlGroup {
public:
    // What a control does in its panel besides being drawn and hit.
    enum Role : unsigned {
        kPlain = 0,
        kOverlay = 0x1, // devices report its value by itself: repainted by RedrawOverlay
        kTabStop = 0x2, // takes the keyboard focus, in the order added
    };

    // The group belongs to the panel's UI; the panel must outlive it.
    explicit CControlGroup(CBaseControlPanel& panel);
    // Takes every control out of the panel, then deletes them.
    virtual ~CControlGroup();

    CControlGroup(const CControlGroup&) = delete;
    CControlGroup& operator=(const CControlGroup&) = delete;

    // Takes ownership, files the control in the panel for the roles and has
    // it read its parameter's state. The control's parent must be the
    // group's panel. Returns it.
    template <class T>
    T* Add(std::unique_ptr<T> control, unsigned roles = kPlain)
    {
        T* raw = control.get();
        Adopt(std::unique_ptr<CBaseControl>(control.release()), roles);
        return raw;
    }
    // Takes the control out of the panel and deletes it; a control of
    // another group is left alone.
    void Remove(CBaseControl* control);
    // Takes every control out of the panel and deletes them.
    void Clear();

    // Shows or hides every control of the group at once and appends their
    // redraw rectangles. Hidden, none of them keeps the panel's capture,
    // focus or hover; shown again, they first read their state anew.
    void SetShown(bool shown, std::vector<CIntRect>* dirty);
    bool IsShown() const { return m_shown; }
    // Places the controls within the area, every 96-dpi constant scaled to
    // dpi (ScaleDpi(pixels, dpi)). Does nothing here; pages override it.
    virtual void Layout(const CIntRect& area, int32_t dpi);

    // The controls in the order they were added; they belong to the group.
    const std::vector<CBaseControl*>& GetControls() const { return m_order; }
    CBaseControlPanel& GetPanel() const { return m_panel; }

private:
    void Adopt(std::unique_ptr<CBaseControl> control, unsigned roles);

    CBaseControlPanel& m_panel;
    std::vector<std::unique_ptr<CBaseControl>> m_controls;
    std::vector<CBaseControl*> m_order; // the same controls, for callers that iterate
    bool m_shown = true;
};
