#pragma once

#include "controls/CButtonControl.h"

#include <cstdint>
#include <string>
#include <vector>

// One choice of a pop-up: the value it sets, its place on the panel (laid out when the pop-up opens), the name the
// pop-up shows and, for buttons that show the present choice by name, a short label.
struct CPopupChoice {
    int32_t code = 0;
    CIntRect rect;
    std::string name;
    std::string label;
};

// A button that opens a pop-up of choices above itself: a press and release on the button opens it and takes the
// panel's capture, so the next press is the button's wherever it falls; a press on a choice sets the bound
// parameter to its code (value type 5, one undo step whatever the style says), a press elsewhere or Esc closes it, a
// press inside it but beside the choices leaves it open. Base of the EQ type palettes and the crossover type
// list. UI thread only.
class CPopupChoiceButton : public CButtonControl {
public:
    ~CPopupChoiceButton() override;

    bool IsPopupOpen() const { return m_open; }
    int32_t GetHoveredChoice() const { return m_hovered; }
    const std::vector<CPopupChoice>& GetChoices() const { return m_choices; }
    // The pop-up's rectangle on the panel.
    virtual void GetPopupRect(CIntRect* rect) const = 0;

    // CButtonControl
    void OnClick(std::vector<CIntRect>* dirty) override;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    // The control united with the open pop-up, one pixel larger all round.
    CIntRect GetRedrawRect() const override;
    CIntRect OnKey(UINT key, UINT flags) override;
    CIntRect OnKillFocus() override;

protected:
    using CButtonControl::CButtonControl;

    // Places every choice's rectangle inside the pop-up that is opening.
    virtual void LayoutChoices(const CIntRect& popup) = 0;
    // Whether a press on a choice may set it now; when not, a press inside the pop-up closes it.
    virtual bool AcceptsChoice() const { return true; }

    std::vector<CPopupChoice> m_choices;

private:
    void Close(std::vector<CIntRect>* dirty);

    bool m_open = false;
    int32_t m_hovered = -1;
};
