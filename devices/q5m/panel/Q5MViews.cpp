#include "devices/q5m/panel/Q5MViews.h"

#include "devices/q5m/Q5MFamily.h"
#include "devices/shared/LockLayouts.h"
#include "core/CLockLayout.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/q5m/panel/CQ5MControlPanel.h"
#include "devices/q5m/panel/CQ5MEditControlPanelAccessDlg.h"
#include "devices/q5m/panel/CQ5MTile.h"
#include "panels/DSPFamilyViews.h"

void RegisterQ5MViews(CFamilyViewRegistry& views)
{
    // Preset list parameters: parameter 16 holds the names and 18 the flags, shown as boxes in
    // numbered rows.
    CPresetListParams presets;
    presets.nameParam = 16;
    presets.flagBoxes = true;
    presets.flagParam = 18;
    presets.numberedRows = true;
    views.Register(CQ5MDevice::FAMILY_ID,
                   DSPFamilyViews<CQ5MDevice, CQ5MControlPanel, CQ5MEditControlPanelAccessDlg, CQ5MTile>(
                       lock_layouts::kQ5M, presets));
}

void RegisterQ5M(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    // The family is registered before its views.
    RegisterQ5MFamily(families);
    RegisterQ5MViews(views);
}
