#pragma once

#include "controls/CScrollableListControl.h"

#include <cstddef>

class CDevice;

// What the linking panel's device and channel lists share: the rows and the
// selected row are one of the panel's row records (CLinkDeviceRows,
// CLinkChannelRows), which the panel fills; the list only selects a row on a
// press and never sends a value. UI thread only.
template <class Rows>
class CLinkRowsList : public CScrollableListControl {
public:
    // The rows are not owned and must outlive the list.
    CLinkRowsList(CBaseControlPanel* parent, const CParamAddress* address, Rows* rows, int32_t left, int32_t top,
                  int32_t right, int32_t bottom)
        : CScrollableListControl(parent, address, 0, left, top, right, bottom), m_rows(rows)
    {}

    // Takes the selection from the rows after the panel refilled them, keeps
    // the scroll position within them, and writes a selection that fell off
    // the end back to the rows as 0. Does not repaint.
    void SyncWithRows()
    {
        m_selectedRow = m_rows->selected;
        ClampScroll();
        m_rows->selected = m_selectedRow;
    }

    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(m_rows->devices.size()); }
    void OnRowSelected(int32_t row, std::vector<CIntRect>*) override { m_rows->selected = row; }
    // CBaseControl
    CIntRect OnParameterChanged(const CParamAddress*) override { return IsVisible() ? GetRedrawRect() : CIntRect(); }

protected:
    // The device of the row; null out of range and for a member whose device
    // left the system, which keeps its row, empty, so that the rows still map
    // to the members by index.
    CDevice* DeviceAt(int32_t row) const
    {
        return row >= 0 && row < GetRowCount() ? m_rows->devices[std::size_t(row)] : nullptr;
    }

    Rows* m_rows; // not owned
};
