#include "panels/CRemoteFileConfigPanel.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"

#include <vector>

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* owner) : CBaseControlPanel(owner)
{
}

CRemoteFileConfigPanel::~CRemoteFileConfigPanel() = default;

std::string CRemoteFileConfigPanel::GetTitle() const
{
    return "";
}

void CRemoteFileConfigPanel::RefreshFromModel()
{
    // The panel shows no lists yet.
}

void CRemoteFileConfigPanel::RemoveDeviceGainTargets(const CDevice* device)
{
    CCore* core = GetOwner();
    if (core == nullptr || device == nullptr)
        return;
    CRemoteFile& file = core->GetRemoteFile();
    for (int32_t p = 0; p < file.GetPageCount(); ++p) {
        auto* page = dynamic_cast<CRemoteFileBasicPage*>(file.GetPage(uint32_t(p)));
        for (int32_t i = 0; page != nullptr && i < page->GetItemCount(); ++i) {
            auto* gain = dynamic_cast<CRemoteGainChangeItemData*>(page->GetItem(uint32_t(i)));
            if (gain == nullptr)
                continue;
            // Targets bound to a MAC stay: they name the device wherever it is.
            std::erase_if(gain->targets, [device](const CItemTarget& target) {
                return target.mac.IsZero() && target.deviceKey == device->GetKey();
            });
        }
    }
}

std::int32_t CRemoteFileConfigPanel::GetListSelection(RemoteEditorList) const
{
    return -1;
}

bool CRemoteFileConfigPanel::GetSelectedAvailablePreset(CPresetTarget&) const
{
    return false;
}

bool CRemoteFileConfigPanel::GetSelectedAvailablePoint(RemoteEditorList, CItemTarget&) const
{
    return false;
}

void CRemoteFileConfigPanel::FillPresetRecallLists() {}

void CRemoteFileConfigPanel::FillSourceSelectLists() {}

void CRemoteFileConfigPanel::FillMetersLists() {}

void CRemoteFileConfigPanel::AddSelectedGain() {}

void CRemoteFileConfigPanel::RemoveSelectedGain() {}

void CRemoteFileConfigPanel::RemoveSelectedOutput() {}

void CRemoteFileConfigPanel::AddSourceSelectState() {}

std::int32_t CRemoteFileConfigPanel::GetSelectedControlIndex() const
{
    return -1;
}
