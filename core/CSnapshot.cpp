/*
 * Holds a named snapshot's entries, each stored after its device key, and reads or writes them as
 * version, id, count, entries and name. Serialize answers nothing. A wrong version leaves the
 * snapshot as it was, and an exception is logged and swallowed so that the enclosing system file
 * goes on reading.
 */
#include "core/CSnapshot.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

namespace {

constexpr int32_t kSnapshotVersion = 1;
// Smallest stored entry: the leading key and a record version of its own.
constexpr std::size_t kMinEntryBytes = 4 + 4;

} // namespace

CSnapshot::CSnapshot(const std::string& name) : m_name(name), m_id(false) {}

const CSnapshotEntry* CSnapshot::GetEntry(std::size_t index) const
{
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

void CSnapshot::AddEntry(std::unique_ptr<CSnapshotEntry> entry)
{
    if (entry)
        m_entries.push_back(std::move(entry));
}

// Each entry is deep copied with CSnapshotEntry's copy constructor; the name and id are not
// touched.
void CSnapshot::CopyEntriesFrom(const CSnapshot& other)
{
    if (&other == this)
        return;
    m_entries.clear();
    for (const auto& entry : other.m_entries)
        m_entries.push_back(std::make_unique<CSnapshotEntry>(*entry));
}

void CSnapshot::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kSnapshotVersion);
            m_id.Serialize(ar);
            ar.WriteInt(int32_t(m_entries.size()));
            for (const auto& entry : m_entries) {
                ar.WriteInt(entry->GetDeviceKey());
                entry->Serialize(ar);
            }
            // The name is written last, as a CUTF8String record.
            CUTF8String(m_name).Serialize(ar);
            return;
        }
        if (!ar.IsLoading())
            return;
        int32_t version = 0;
        ar.ReadInt(&version);
        if (version != kSnapshotVersion)
            return;
        m_id.Serialize(ar);
        int32_t count = 0;
        ar.ReadInt(&count);
        ar.CheckCount(count, kMinEntryBytes);
        // Loaded entries are appended after any entries already held.
        for (int32_t i = 0; i < count; ++i) {
            int32_t key = 0;
            ar.ReadInt(&key);
            // The entry is built with the key already read, and its own Serialize then reads the
            // rest of its record.
            auto entry = std::make_unique<CSnapshotEntry>(key, uint8_t(1), std::vector<uint8_t>());
            entry->Serialize(ar);
            m_entries.push_back(std::move(entry));
        }
        // The name is read into a CUTF8String seeded with the current name, then copied back to
        // m_name.
        CUTF8String name(m_name);
        name.Serialize(ar);
        m_name = name.GetStdString();
    } catch (...) {
        ar.LogFailedRecord("Snapshot");
        // A damaged record ends here; the system file goes on with its next field.
    }
}
