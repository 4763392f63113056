/*
 * Supplies the row count for a name list of the current remote page's items; the base list is
 * given the item-list, item-name and move-item system properties, so it can read and reorder those
 * items.
 */
#include "panels/CRemoteBasicPageListControl.h"

#include "core/CCore.h"
#include "core/CRemoteFileBasePage.h"
#include "core/SystemProperties.h"

CRemoteBasicPageListControl::CRemoteBasicPageListControl(CBaseControlPanel* parent,
                                                         const CParamAddress* selectionAddress, int32_t left,
                                                         int32_t top, int32_t right, int32_t bottom)
    : CRemoteNameListControl(parent, selectionAddress, SYSPROP_REMOTE_ITEM_LIST, SYSPROP_REMOTE_ITEM_NAME,
                             SYSPROP_MOVE_REMOTE_ITEM, left, top, right, bottom)
{}

CRemoteBasicPageListControl::~CRemoteBasicPageListControl() = default;

int32_t CRemoteBasicPageListControl::GetRowCount() const
{
    CCore* core = GetCore();
    // With no core or no current page the count is zero and the list is empty.
    const CRemoteFileBasePage* page = core != nullptr ? core->GetCurrentRemotePage() : nullptr;
    return page != nullptr ? page->GetItemCount() : 0;
}
