#pragma once

#include "foundation/CSnapshotEntry.h"
#include "foundation/types/CUUID.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CXPArchive;

// A stored copy of the settings of every device of the system that keeps
// settings images, taken at one moment and written back on recall. Owns its
// entries, in the order of the device list when it was stored. UI thread only.
class CSnapshot {
public:
    // That name, a new random identifier, no entries.
    explicit CSnapshot(const std::string& name = {});

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const CUUID& GetId() const { return m_id; }

    std::size_t GetEntryCount() const { return m_entries.size(); }
    // Null when the index is not below the count.
    const CSnapshotEntry* GetEntry(std::size_t index) const;
    // Takes ownership; a null entry is ignored.
    void AddEntry(std::unique_ptr<CSnapshotEntry> entry);
    // Replaces every entry with a deep copy of the other's, in order. The
    // name and the identifier stay.
    void CopyEntriesFrom(const CSnapshot& other);

    // Version 1: identifier, entry count, each entry as its device key and
    // its record, then the name. Loaded entries are appended. A record of
    // another version reads nothing more; archive failures end the record
    // quietly, keeping what was read. Never throws.
    void Serialize(CXPArchive& ar);

private:
    std::string m_name;
    CUUID m_id;
    std::vector<std::unique_ptr<CSnapshotEntry>> m_entries;
};
