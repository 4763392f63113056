#pragma once
// The device's side of a DSP family's control panel: when it is made and what it hears first.

#include <memory>

class CDSPDevice;
class IDevicePanel;
class IFamilyHost;

namespace dsp_panel {

// Makes `panel` from the maker the device's family registered, once and on the user-interface thread only: a
// device made on another thread (handed over through the pending list) gets its panel when that thread first asks
// for it. The new panel then hears what the device settled while it had none: the sample rate and, when on, "Show
// Global EQ". Nothing when the device already has a panel, off the user-interface thread or without a maker.
void MakeOnce(CDSPDevice& device, IFamilyHost* host, std::unique_ptr<IDevicePanel>& panel, int sampleRate,
              bool showGlobalEq);

} // namespace dsp_panel
