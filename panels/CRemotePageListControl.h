#pragma once

#include "panels/CRemoteNameListControl.h"

// The pages of the edited remote file, with one access box per user at the right end of each row: a filled box
// lets that user see the page, and a press on it gives or takes that access (the press also selects the page).
// The names never run under the boxes. Pages are not reordered by dragging. UI thread only.
class CRemotePageListControl : public CRemoteNameListControl {
public:
    CRemotePageListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);
    ~CRemotePageListControl() override;

    virtual int32_t GetUserCount() const;
    // User u's box in the row: the full row height, 14 pixels wide, user 0 leftmost and the last user's box
    // ending one pixel before the row's right edge.
    CIntRect GetAccessBoxRect(int32_t row, int32_t user) const;
    bool HasAccess(int32_t row, int32_t user) const;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    CIntRect GetRowRect(int32_t row) const override;
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;

protected:
    // A page list of another owner: the names, renames and moves at those ids of the list's own device.
    CRemotePageListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t nameId,
                           int32_t renameId, int32_t moveId, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Where user u's access to page `row` is read and written.
    virtual CParamAddress GetAccessAddress(int32_t row, int32_t user) const;

    // CRemoteNameListControl
    void OnRowPress(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty) override;
};
