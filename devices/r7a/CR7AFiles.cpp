#include "devices/r7a/CR7ADevice.h"

#include "comm/CDeviceMessage.h"
#include "core/IFamilyHost.h"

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
    {
        std::lock_guard lock(GetMutex());
        m_header = header;
        m_settings = settings;
        if (clearLocks)
            m_settings.ClearLocks();
        m_eqBypassAll.fill(0);
        m_eqBypassRestore.fill(0);
        QueuePresetSettings(0);
        QueueFirConfigOf(0);
    }
    m_info.currentPreset = 0;
    // The graphic EQ's graph too, which the file's other refreshes leave out.
    RefreshPanelGraphs();
}

bool CR7ADevice::QueueLoadedLibrary(int count)
{
    // Only the slots the file holds are sent, so the expected count is theirs: the progress then reaches 100 %.
    int sent = 0;
    for (int k = 0; k < count; ++k)
        sent += m_presetStored[std::size_t(k)] != 0 ? 1 : 0;
    if (sent == 0)
        return false;
    // The replies that advance the progress: the five blocks of each stored preset, and the coefficient chunks
    // and names of its FIR configuration, counted as they are queued.
    int expected = kBlocksPerPreset * sent;
    m_progressDone = 0;
    {
        std::lock_guard lock(GetMutex());
        for (int k = 0; k < count; ++k) {
            if (m_presetStored[std::size_t(k)] != 0) {
                QueuePresetSettings(k + 1);
                expected += QueueFirConfigOf(k + 1);
                continue;
            }
            auto erase = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, k, true);
            erase->SetKeepUnmerged(true);
            erase->SetTimeout(GetUsbHandle() != nullptr ? 250 : 100);
            QueueMessage(std::move(erase));
        }
        // Set under the lock the queue is sent under: no reply can be counted against a total it is not part of.
        m_progressTotal = expected;
    }
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    return true;
}
