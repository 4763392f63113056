#pragma once
// The most recently used system files, newest first, kept in the user's registry key between runs.
// UI thread only.

#include <string>
#include <vector>

class CRecentFileList {
public:
    static constexpr int kSize = 4;

    // Reads the list from the registry.
    CRecentFileList();

    // Puts the path first; an equal entry further down is removed and the oldest falls off. Saves at once.
    void Add(const std::string& path);
    // Removes entry n (nothing when out of range). Saves at once.
    void Remove(int n);
    // Entry n, or an empty string when n is not below the number of entries.
    std::string GetEntry(int n) const;
    int Count() const { return int(m_entries.size()); }

private:
    void Save() const;

    std::vector<std::string> m_entries;
};
