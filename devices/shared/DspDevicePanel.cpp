/*
 * Lazily creates a device's panel through the family view registry, then replays the state the
 * device settled before the panel existed.
 */
#include "devices/shared/DspDevicePanel.h"

#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "platform/CPlatformApp.h"

namespace dsp_panel {

void MakeOnce(CDSPDevice& device, IFamilyHost* host, std::unique_ptr<IDevicePanel>& panel, int sampleRate,
              bool showGlobalEq)
{
    // An existing panel is kept and never replaced.
    if (panel || !CPlatformApp::IsUiThread())
        return;
    panel = CFamilyViewRegistry::Instance().MakePanel(device, host);
    if (!panel)
        return;
    panel->ApplySampleRate(sampleRate);
    if (showGlobalEq)
        panel->ShowGlobalEQ(true);
}

} // namespace dsp_panel
