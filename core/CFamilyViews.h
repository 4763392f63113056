#pragma once
// How each family's devices are shown: the sidebar row and monitor tile, the control panel, the permissions dialog
// and the lock layout of its locked settings. Each family's panel library fills its entry at start (the program's
// one registration function calls it), so that the model, the shell and the shared dialogs ask here and never name
// a family. A family with no entry, or an entry without a piece, simply has none of it.
//
// Threads: filled on the user-interface thread at start-up (tests replace entries between cases); read there.

#include "foundation/FamilyId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CDevice;
class CDeviceTile;
class CDSPDevice;
class CEditControlPanelAccessDlg;
class CWnd;
class IDevicePanel;
class IFamilyHost;
struct CLockLayout;

// Where the preset list of the family's panels (panels/CR7APresetControl) sends a slot's new name and, when its
// rows carry the four recall-option boxes, which device parameter and extra word each box toggles.
struct CPresetListParams {
    std::int32_t nameParam = 17;
    bool flagBoxes = false;
    std::int32_t flagParam = 19;
    std::array<std::int32_t, 4> flagExtras{0, 1, 2, 3};
    bool numberedRows = false; // rows drawn as "N. name"
};

struct CFamilyViews {
    using PanelMaker = std::function<std::unique_ptr<IDevicePanel>(CDSPDevice& device, IFamilyHost* host)>;
    using PermissionsDialogMaker = std::function<std::unique_ptr<CEditControlPanelAccessDlg>(
        std::uint32_t permissions, CDevice* device, CWnd* parent)>;

    // Shared rather than unique: the model side sees only a declaration of the tile class, and a shared pointer
    // keeps the deleter of the library that made it.
    std::shared_ptr<CDeviceTile> tile;
    // The device's control panel; the device owns what it returns.
    PanelMaker makePanel;
    // The "Edit Control Panel Permissions" dialog the PIN dialog opens for the family.
    PermissionsDialogMaker makePermissionsDialog;
    // Where the lock bytes sit in the family's records; lives as long as the program.
    const CLockLayout* lockLayout = nullptr;
    // The preset list's parameters; a family without an entry gets a list without boxes.
    CPresetListParams presetList;

    // The views of a family that only draws its devices, and may lock their settings and name its presets' boxes.
    static CFamilyViews WithTile(std::shared_ptr<CDeviceTile> tile, const CLockLayout* lockLayout = nullptr,
                                 const CPresetListParams& presetList = {})
    {
        CFamilyViews views;
        views.tile = std::move(tile);
        views.lockLayout = lockLayout;
        views.presetList = presetList;
        return views;
    }
};

class CFamilyViewRegistry {
public:
    // The program's registry.
    static CFamilyViewRegistry& Instance();

    // Takes the family's views, replacing any given before, so that registering twice changes nothing.
    void Register(FamilyId familyId, CFamilyViews views);
    // Forgets the family's views; for tests that register their own.
    void Unregister(FamilyId familyId);
    // The family's views; null for a family that registered none.
    const CFamilyViews* Find(FamilyId familyId) const;
    CFamilyViews* Find(FamilyId familyId);

    // A new control panel for the device from its family's maker; null without one. Does not show it.
    std::unique_ptr<IDevicePanel> MakePanel(CDSPDevice& device, IFamilyHost* host) const;

private:
    std::map<FamilyId, CFamilyViews> m_views;
};
