#pragma once
// The views a DSP family's panel library registers when its tile, control panel and permissions dialog are the
// classes named: the panel is made for the family's own device class only.

#include "core/IFamilyHost.h"
#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"

#include <cstdint>
#include <memory>

class CWnd;
class CEditControlPanelAccessDlg;
struct CLockLayout;

template <class Device, class Panel, class PermissionsDialog, class Tile>
CFamilyViews DSPFamilyViews(const CLockLayout& lockLayout, const CPresetListParams& presetList)
{
    CFamilyViews views;
    views.tile = std::make_shared<Tile>();
    views.makePanel = [](CDSPDevice& device, IFamilyHost* host) -> std::unique_ptr<IDevicePanel> {
        auto* own = dynamic_cast<Device*>(&device);
        if (own == nullptr)
            return nullptr;
        return std::make_unique<Panel>(host, own);
    };
    views.makePermissionsDialog = [](std::uint32_t permissions, CDevice* device,
                                     CWnd* parent) -> std::unique_ptr<CEditControlPanelAccessDlg> {
        return std::make_unique<PermissionsDialog>(permissions, device, parent);
    };
    views.lockLayout = &lockLayout;
    views.presetList = presetList;
    return views;
}
