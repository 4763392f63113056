#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"
#include "devices/shared/PresetFiles.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

// Taking a preset or library file that was read and checked whole (the reading and writing are the shared
// CFamilyPresetFiles): a damaged file must never leave the device half loaded.

namespace {

constexpr int kBlocksPerPreset = 5;

} // namespace

void CR7ADevice::ApplyLoadedPreset(const CR7APresetHeader& header, const CR7ASettings& settings, bool clearLocks)
{
    TakeCurrentSettings(header, settings, clearLocks);
    // The file's settings are no stored preset: none is current.
    m_info.currentPreset = 0;
    // The graphic EQ's graph too, which the file's other refreshes leave out.
    RefreshPanelGraphs();
}

void CR7ADevice::TakeCurrentSettings(const CR7APresetHeader& header, const CR7ASettings& settings, bool clearLocks)
{
    std::lock_guard lock(GetMutex());
    preset_files::ReplaceCurrent(m_header, m_settings, header, settings, clearLocks, m_eqBypassAll, m_eqBypassRestore);
    QueuePresetSettings(0);
    QueueFirConfigOf(0);
}

bool CR7ADevice::QueueLoadedLibrary(int count)
{
    // The replies that advance the progress: the five blocks of each stored preset, and the coefficient chunks
    // and names of its FIR configuration, counted as they are queued.
    QueueLibrarySlots(m_presetStored.data(), count, kBlocksPerPreset, GetUsbHandle() != nullptr ? 250 : 100,
                      [&](int slot) {
                          QueuePresetSettings(slot + 1);
                          return QueueFirConfigOf(slot + 1);
                      });
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
