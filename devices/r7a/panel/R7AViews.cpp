/*
 * Registers the R7A family, then its views. The views bundle ties the R7A device to its control
 * panel, permissions dialog and tile, with the R7A lock layout and preset lists that show flag
 * boxes.
 */
#include "devices/r7a/panel/R7AViews.h"

#include "devices/r7a/R7AFamily.h"
#include "devices/shared/LockLayouts.h"
#include "core/CLockLayout.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/r7a/panel/CR7AControlPanel.h"
#include "devices/r7a/panel/CR7AEditControlPanelAccessDlg.h"
#include "devices/r7a/panel/CR7ATile.h"
#include "panels/DSPFamilyViews.h"

void RegisterR7AViews(CFamilyViewRegistry& views)
{
    CPresetListParams presets;
    // These flag boxes are the list columns that PaintPresets labels with the recall options.
    presets.flagBoxes = true;
    views.Register(CR7ADevice::FAMILY_ID,
                   DSPFamilyViews<CR7ADevice, CR7AControlPanel, CR7AEditControlPanelAccessDlg, CR7ATile>(
                       lock_layouts::kR7A, presets));
}

void RegisterR7A(CFamilyRegistry& families, CFamilyViewRegistry& views)
{
    // The family is registered before its views.
    RegisterR7AFamily(families);
    RegisterR7AViews(views);
}
