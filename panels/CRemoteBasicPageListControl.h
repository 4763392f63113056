#pragma once

#include "panels/CRemoteNameListControl.h"

// The control items of the selected page of the edited remote file; none while the selected page index names no
// page. Dragging the pressed mouse over the rows moves the selected item along with it. UI thread only.
class CRemoteBasicPageListControl : public CRemoteNameListControl {
public:
    CRemoteBasicPageListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t left,
                                int32_t top, int32_t right, int32_t bottom);
    ~CRemoteBasicPageListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
};
