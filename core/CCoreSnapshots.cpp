// Snapshots of CCore: storing the settings images of every device, and
// recalling them.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CSnapshot.h"
#include "foundation/Messages.h"

#include <cassert>

// A null snapshot is dropped, so every stored pointer is non-null; GetSnapshotName and the recall
// code dereference entries without checking.
void CCore::AddSnapshot(std::unique_ptr<CSnapshot> snapshot)
{
    if (snapshot)
        m_snapshots.push_back(std::move(snapshot));
}

std::string CCore::GetSnapshotName(uint32_t index) const
{
    // An index past the end yields an empty name instead of failing: with two snapshots stored,
    // index 2 returns "".
    return index < m_snapshots.size() ? m_snapshots[index]->GetName() : std::string();
}

namespace {

// Every device that keeps settings images adds its entry, in device order.
void FillFromDevices(CSnapshot& snapshot, const CDeviceList& devices)
{
    for (CDevice* device : devices)
        snapshot.AddEntry(device->CreateSettingsImage());
}

} // namespace

void CCore::StoreNewSnapshot()
{
    // Names count from one, so with three snapshots already stored the new one is "Snapshot 4".
    auto snapshot = std::make_unique<CSnapshot>("Snapshot " + std::to_string(m_snapshots.size() + 1));
    FillFromDevices(*snapshot, m_devices);
    m_snapshots.push_back(std::move(snapshot));
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    // The toolbar is refreshed only when the list has just gone from empty to one entry.
    if (m_snapshots.size() == 1)
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CCore::OverwriteSnapshot()
{
    assert(m_selectedSnapshot >= 0 && std::size_t(m_selectedSnapshot) < m_snapshots.size() &&
           "OverwriteSnapshot needs a selected snapshot: check the selection first");
    if (m_selectedSnapshot < 0 || std::size_t(m_selectedSnapshot) >= m_snapshots.size())
        return;
    CSnapshot* selected = m_snapshots[std::size_t(m_selectedSnapshot)].get();
    // The images are gathered into a temporary with the same name and then copied in, so the
    // selected snapshot keeps its place and name.
    CSnapshot present(selected->GetName());
    FillFromDevices(present, m_devices);
    selected->CopyEntriesFrom(present);
    PostMessageToMainWnd(WM_REFRESH_RIGHT_PANE);
    if (m_snapshots.size() == 1)
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

bool CCore::CheckSnapshotRecall()
{
    // Offline, nothing is applied and true is returned; online, the recall happens here and false
    // is returned.
    if (!m_online)
        return true;
    if (m_selectedSnapshot < 0 || std::size_t(m_selectedSnapshot) >= m_snapshots.size())
        return false;
    const CSnapshot& snapshot = *m_snapshots[std::size_t(m_selectedSnapshot)];
    for (std::size_t i = 0; i < snapshot.GetEntryCount(); ++i) {
        const CDevice* device = FindDevice(snapshot.GetEntry(i)->GetDeviceKey());
        // Entries whose device no longer exists are skipped, here and in ApplySnapshot; only a
        // found but offline device stops the recall, leaving the result to the warning.
        if (device && !device->IsOnline())
            return ShowWarning(1, "Not all devices in this snapshot are online. Continue snapshot recall?");
    }
    ApplySnapshot();
    return false;
}

void CCore::ApplySnapshot()
{
    if (m_selectedSnapshot < 0 || std::size_t(m_selectedSnapshot) >= m_snapshots.size())
        return;
    const CSnapshot& snapshot = *m_snapshots[std::size_t(m_selectedSnapshot)];
    std::string refused;
    for (std::size_t i = 0; i < snapshot.GetEntryCount(); ++i) {
        const CSnapshotEntry* entry = snapshot.GetEntry(i);
        if (CDevice* device = FindDevice(entry->GetDeviceKey())) {
            if (!device->ApplySettingsImage(*entry)) {
                // Refused devices collect into one comma-separated list, e.g. "Amp 1, Amp 2".
                refused += (refused.empty() ? "" : ", ") + device->GetName();
                continue;
            }
            // The devices' settings are part of the system file.
            m_modified = true;
        }
    }
    // One message for the whole recall, however many images were damaged.
    if (!refused.empty()) {
        const std::string text = "Snapshot \"" + snapshot.GetName() + "\": the settings stored for " + refused +
                                 " are damaged; those devices were left as they were.";
        WriteLogLine(text);
        ShowDeviceWarning(text);
    }
}
