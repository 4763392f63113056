#pragma once

#include "controls/CTargetListControl.h"
#include "foundation/types/CItemTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// The gain points of a remote-control item, one row each: "1. " and the device's label of the point. With style
// bit kStyleDragMoves a drag over the rows asks the list's device to move the selected entry to the row under the
// mouse (parameter kParamMoveEntry of the list's device, the list's own parameter id as sub-index); a list bound
// to the system only moves its selection. UI thread only.
class CDeviceGainListControl : public CTargetListControl {
public:
    static constexpr int32_t kStyleDragMoves = 0x1;
    // The device parameter that moves the selected entry of the list named by its sub-index.
    static constexpr int32_t kParamMoveEntry = 50;

    CDeviceGainListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);

    // The rows: the owning panel fills and reads them, then calls ClampScroll.
    std::vector<CItemTarget>& GetItems() { return m_items; }
    const std::vector<CItemTarget>& GetItems() const { return m_items; }
    void RemoveAllItems() { m_items.clear(); }
    // Whether a row targets the same point: by MAC and words 2 to 4 while t has a MAC; by device key and words 2
    // to 4 when it has none (the row's MAC is then not compared).
    bool ContainsItem(const CItemTarget& t) const;
    // The row at the selection; all zero when there is none.
    CItemTarget GetSelectedItem() const;

    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(m_items.size()); }
    std::string GetRowText(int32_t row) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;

protected:
    // The label of a row's point, without its number.
    virtual std::string GetItemName(const CItemTarget& item) const;

    std::vector<CItemTarget> m_items;
};
