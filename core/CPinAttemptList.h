#pragma once

#include "core/CPinAttempt.h"
#include "core/LocalClock.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class CMACAddress;
class CXPArchive;

// The wrong PINs entered per device, kept in a file so that a lock-out
// outlasts a restart: every third wrong PIN for a device locks PIN entry for
// it for five minutes. Devices with an all-zero MAC address (never online) are
// never counted nor locked. UI thread only.
class CPinAttemptList {
public:
    static constexpr int32_t kAttemptsPerLockOut = 3;
    static constexpr int64_t kLockOutSeconds = 300;

    void SetPath(const std::filesystem::path& path);
    void SetClock(LocalClock clock);

    // Replaces the entries with those of the file. A missing, unreadable or
    // corrupt file gives an empty list; nothing is reported.
    void Load();
    // Rewrites the whole file atomically; a failed write keeps the old file.
    void Save();

    // Counts a wrong PIN for the device and saves; the third, sixth ... one
    // starts a lock-out.
    void RecordWrongAttempt(const CMACAddress& mac);
    // True from a lock-out for five minutes, and also while the clock reads
    // earlier than the lock-out (it was set back).
    bool IsLockedOut(const CMACAddress& mac) const;
    // A right PIN: forgets the device's wrong PINs and saves.
    void ResetAttempts(const CMACAddress& mac);

    const std::vector<CPinAttempt>& GetEntries() const { return m_entries; }

    // Version 1, the entry count, the entries. Never throws.
    void Serialize(CXPArchive& ar);

private:
    int64_t SecondsSinceEpoch() const;
    CPinAttempt* Find(const CMACAddress& mac);
    const CPinAttempt* Find(const CMACAddress& mac) const;

    std::vector<CPinAttempt> m_entries;
    std::filesystem::path m_path;
    LocalClock m_clock = CurrentLocalTime;
};
