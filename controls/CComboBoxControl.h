#pragma once

#include "controls/CBaseControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMenu;

// The drop-down selector of the panels: a box showing the current choice with an arrow square at its right
// end. A press on it opens the list of items as the platform's pop-up menu under the box (the current item
// ticked); the item chosen is applied, without an undo step. It binds an index parameter, matched against the
// items' values, or a text parameter, which takes the chosen item's text. Keys, the wheel, the right button
// and double clicks are not handled. UI thread only.
class CComboBoxControl : public CBaseControl {
public:
    CComboBoxControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParamAddress* address, uint32_t highlightArgb, int32_t style);
    ~CComboBoxControl() override;

    void AddItem(const std::string& text, int32_t value);
    void ClearItems();
    void SetSmallFont(int32_t points) { m_fontSize = points; }
    int32_t GetItemCount() const { return int32_t(m_texts.size()); }
    const std::string& GetItemText(int32_t item) const { return m_texts.at(size_t(item)); }
    int32_t GetItemValue(int32_t item) const { return m_values.at(size_t(item)); }

    // The item the current value selects: the first whose value (index parameter) or text (text parameter)
    // equals it; -1 for none. From the value Refresh read last.
    int32_t GetCurrentItem() const;
    // What the closed box shows: the current item's text, or a text parameter's own text.
    std::string GetBoxText() const;
    // The pop-up's rows: every item by its own text, the current one ticked; command id = item + 1.
    void FillMenu(CMenu& menu) const;
    // True while the pop-up is open.
    bool IsOpen() const { return m_open; }

    // Draws one item's text in the rectangle.
    virtual void DrawList(CDC* dc, CGraphics* graphics, int32_t item, const CIntRect& rect, CColour colour);

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    CIntRect GetRedrawRect() const override;

private:
    // Shows the pop-up and applies the item chosen. The control may be gone when it returns: see m_alive.
    void Choose(std::vector<CIntRect>* dirty);
    void Apply(int32_t item, std::vector<CIntRect>* dirty);
    void DrawText(CGraphics* graphics, const std::string& text, const CIntRect& rect, const CColour& colour) const;

    bool m_open = false;
    CColour m_highlightColour;
    CColour m_textColour{0xFFFFFFFF};
    int32_t m_fontSize = 9; // points
    std::vector<std::string> m_texts;
    std::vector<int32_t> m_values;
    // False once the control is destroyed: the pop-up runs the event loop, which may close the panel.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
