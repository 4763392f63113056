// Page editing of the edited remote file: new control items on the selected
// page, and the names the item editors show for their device points.

#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/types/CMACAddress.h"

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

// The device a target names: by MAC while it has one that a device of the
// system carries, else by its key.
CDevice* FindTargetDevice(const CMACAddress& mac, int32_t deviceKey)
{
    CCore* core = CCore::Get();
    if (core == nullptr)
        return nullptr;
    CDevice* device = mac.IsZero() ? nullptr : core->FindDeviceByMAC(mac);
    return device != nullptr ? device : core->FindDevice(deviceKey);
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

void GetDeviceGainItemName(std::string& out, const CMACAddress& mac, int32_t kindWord, int32_t channel,
                           int32_t secondIndex, int32_t deviceKey)
{
    CDevice* device = FindTargetDevice(mac, deviceKey);
    out = device != nullptr ? device->GetGainLabel(channel, secondIndex, kindWord) : "Device Unavailable";
}

void GetDeviceMuteItemName(std::string& out, const CMACAddress& mac, int32_t kindWord, int32_t channel,
                           int32_t secondIndex, int32_t deviceKey)
{
    CDevice* device = FindTargetDevice(mac, deviceKey);
    out = device != nullptr ? device->GetMuteLabel(channel, secondIndex, kindWord) : "Device Unavailable";
}
