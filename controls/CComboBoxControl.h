#pragma once

#include "controls/CBaseControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>
#include <vector>

// The drop-down selector of the panels: a box showing the current choice with an arrow square at its right
// end. A press on it opens the list of items drawn in the panel, below the box or, when the panel has no room
// there, above it; the row under the mouse is highlighted and a press on a row applies its item, without an
// undo step. A press anywhere else, or Esc, closes the list unchanged. While the list is open the combo box holds
// the panel's capture, so it is drawn over the controls it covers and every press reaches it. It binds an index
// parameter, matched against the items' values, or a text parameter, which takes the chosen item's text. Other
// keys, the wheel, the right button and double clicks are not handled. UI thread only.
class CComboBoxControl : public CBaseControl {
public:
    // style 0 opens upward only when the list would pass the panel's bottom; 2 always opens upward; other
    // values always open downward.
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

    bool IsOpen() const { return m_open; }
    bool OpensUpward() const { return m_opensUp; }
    // The row under the mouse while the list is open, -1 for none.
    int32_t GetHoverRow() const { return m_hoverRow; }
    // The open list, box row included, without the arrow square; and one item's row in it (in the direction
    // the list opened last).
    CIntRect GetListRect() const;
    CIntRect GetItemRect(int32_t item) const;

    // Draws one item's text in the rectangle: in the closed box for the current item, and in each row of the
    // open list. Subclasses add their own marks.
    virtual void DrawList(CDC* dc, CGraphics* graphics, int32_t item, const CIntRect& rect, CColour colour);

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    bool AddDrawKey(CDrawKey* key) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnKey(UINT key, UINT flags) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    CIntRect OnKillFocus() override;
    CIntRect OnMouseLeave() override;
    std::string GetClassName() const override;
    CIntRect GetRedrawRect() const override;

protected:
    void DrawText(CGraphics* graphics, const std::string& text, const CIntRect& rect, const CColour& colour) const;

private:
    void Open(std::vector<CIntRect>* dirty);
    void Close(std::vector<CIntRect>* dirty);
    void Apply(int32_t item, std::vector<CIntRect>* dirty);
    int32_t RowAt(const CIntPoint& point) const;

    bool m_open = false;
    bool m_opensUp = false;
    int32_t m_hoverRow = -1;
    CColour m_highlightColour;
    CColour m_textColour{0xFFFFFFFF};
    int32_t m_fontSize = 9; // points
    std::vector<std::string> m_texts;
    std::vector<int32_t> m_values;
};
