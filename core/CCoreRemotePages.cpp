// Page editing of the edited remote file: new control items on the selected
// page. The names of the items' device points are core/RemoteTargetNames.

#include "core/CCore.h"

#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"

#include <memory>

namespace {

// The add-item menu's codes; routing changes (65) and IP commands (67) are
// only ever read from a file.
std::unique_ptr<CRemoteControlItemData> MakeNewItem(int32_t code)
{
    switch (code) {
    case 63:
        return std::make_unique<CRemotePresetRecallItemData>();
    case 64:
        return std::make_unique<CRemoteGainChangeItemData>();
    case 66:
        return std::make_unique<CRemoteSourceSelectItemData>();
    case 68:
        return std::make_unique<CRemoteMetersItemData>();
    default:
        return nullptr;
    }
}

} // namespace

void CCore::AddRemoteItem(int32_t code)
{
    auto* page = dynamic_cast<CRemoteFileBasicPage*>(GetCurrentRemotePage());
    std::unique_ptr<CRemoteControlItemData> item = page != nullptr ? MakeNewItem(code) : nullptr;
    if (!item)
        return;
    if (page->GetItemCount() >= CRemoteFileBasicPage::kMaxItems) {
        ShowWarning(0, "Maximum number of controls on a page is " + std::to_string(CRemoteFileBasicPage::kMaxItems));
        return;
    }
    page->AddItem(std::move(item));
    RefreshRemoteFilePanelAndPane();
}
