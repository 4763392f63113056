/*
 * Keeps up to kSize paths in memory, newest at index 0, and mirrors them into one registry section
 * as entries File1, File2 and so on. The constructor loads them, and every change rewrites the
 * section at once.
 */
#include "platform/CRecentFileList.h"

#include "platform/CUserRegistry.h"

#include <algorithm>

namespace {

const char* const kSection = "Recent File List";

std::string EntryName(int n)
{
    return "File" + std::to_string(n + 1);
}

} // namespace

CRecentFileList::CRecentFileList()
{
    // Empty entries are skipped, so when File2 is missing the list closes up and File3 becomes
    // index 1.
    for (int n = 0; n < kSize; ++n) {
        std::string path = CUserRegistry::GetString(kSection, EntryName(n));
        if (!path.empty())
            m_entries.push_back(std::move(path));
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > size_t(kSize))
        m_entries.resize(kSize);
    Save();
}

void CRecentFileList::Remove(int n)
{
    if (n < 0 || n >= Count())
        return;
    m_entries.erase(m_entries.begin() + n);
    Save();
}

std::string CRecentFileList::GetEntry(int n) const
{
    return n >= 0 && n < Count() ? m_entries[size_t(n)] : std::string();
}

void CRecentFileList::Save() const
{
    std::vector<std::pair<std::string, std::string>> values;
    // The entries are renumbered from the current order, so after a removal the section holds
    // File1 to FileN with no gap.
    for (int n = 0; n < Count(); ++n)
        values.emplace_back(EntryName(n), m_entries[size_t(n)]);
    CUserRegistry::WriteSection(kSection, values);
}
