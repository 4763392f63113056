#include "core/CPinAttemptList.h"

#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/ErrorLog.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <limits>

namespace {

// Lock-out times are counted from the tenth of January 2000; files depend on it.
const boost::posix_time::ptime kEpoch(boost::gregorian::date(2000, boost::gregorian::Jan, 10));

// An entry as this program writes it: version, MAC record (version and six
// bytes), count, time. The stored count is checked against it before any entry
// is read, so a damaged file loads no entry at all rather than half a list.
constexpr std::size_t kStoredEntryBytes = 4 + (4 + 6) + 4 + 8;

} // namespace

void CPinAttemptList::SetPath(const std::filesystem::path& path)
{
    m_path = path;
}

void CPinAttemptList::SetClock(LocalClock clock)
{
    m_clock = std::move(clock);
}

void CPinAttemptList::Load()
{
    m_entries.clear();
    std::error_code error;
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path, error))
        return;
    CXPArchive ar(m_path, CXPArchive::ModeLoad);
    Serialize(ar);
}

void CPinAttemptList::Save()
{
    if (m_path.empty())
        return;
    CXPArchive ar;
    Serialize(ar);
    // The list still counts in memory; only a restart would forget the wrong tries, so the failure is logged
    // rather than shown at every wrong PIN.
    if (!ar.SaveToFile(m_path))
        LogError("Wrong-PIN list not saved: cannot write file " + m_path.string());
}

void CPinAttemptList::RecordWrongAttempt(const CMACAddress& mac)
{
    if (mac.IsZero())
        return;
    if (CPinAttempt* entry = Find(mac)) {
        // Only a damaged file holds a count this high; it stays there rather than overflowing.
        if (entry->count < std::numeric_limits<int32_t>::max())
            ++entry->count;
        if (entry->count % kAttemptsPerLockOut == 0)
            entry->lockOutTime = SecondsSinceEpoch();
    } else {
        CPinAttempt added;
        added.mac = mac;
        added.count = 1;
        m_entries.push_back(added);
    }
    Save();
}

bool CPinAttemptList::IsLockedOut(const CMACAddress& mac) const
{
    if (mac.IsZero())
        return false;
    const CPinAttempt* entry = Find(mac);
    if (!entry || entry->count == 0 || entry->count % kAttemptsPerLockOut != 0)
        return false;
    // Compared this way round, a time from a damaged file cannot overflow the subtraction.
    return entry->lockOutTime > SecondsSinceEpoch() - kLockOutSeconds;
}

void CPinAttemptList::ResetAttempts(const CMACAddress& mac)
{
    const auto removed = std::erase_if(m_entries, [&](const CPinAttempt& e) { return e.mac == mac; });
    if (removed > 0)
        Save();
}

void CPinAttemptList::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteInt(static_cast<int32_t>(m_entries.size()));
            for (CPinAttempt& entry : m_entries)
                entry.Serialize(ar);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            int32_t count = 0;
            ar.ReadInt(&count);
            ar.CheckCount(count, kStoredEntryBytes);
            for (int32_t i = 0; i < count; ++i) {
                // An entry of an unknown version stays all zero: it matches no device.
                CPinAttempt entry;
                entry.Serialize(ar);
                m_entries.push_back(entry);
            }
        }
    } catch (...) {
        ar.LogFailedRecord("PIN attempt list");
    }
}

int64_t CPinAttemptList::SecondsSinceEpoch() const
{
    return (m_clock() - kEpoch).total_seconds();
}

CPinAttempt* CPinAttemptList::Find(const CMACAddress& mac)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const CPinAttempt& e) { return e.mac == mac; });
    return it == m_entries.end() ? nullptr : &*it;
}

const CPinAttempt* CPinAttemptList::Find(const CMACAddress& mac) const
{
    return const_cast<CPinAttemptList*>(this)->Find(mac);
}
