/*
 * Counts mends by kind in first-noted order; Note and Add add to the counts, Count sums them, and
 * TakeLine reports and clears them.
 */
#include "foundation/types/CMendTally.h"

#include <algorithm>

void CMendTally::Note(std::string_view what)
{
    AddCount(what, 1);
}

void CMendTally::Add(const CMendTally& other)
{
    for (const auto& [what, count] : other.m_counts)
        AddCount(what, count);
}

void CMendTally::AddCount(std::string_view what, int count)
{
    // A kind already noted grows in place and keeps its first position.
    const auto known = std::find_if(m_counts.begin(), m_counts.end(), [&](const auto& c) { return c.first == what; });
    if (known != m_counts.end())
        known->second += count;
    else
        m_counts.emplace_back(std::string(what), count);
}

int CMendTally::Count() const
{
    int count = 0;
    for (const auto& c : m_counts)
        count += c.second;
    return count;
}

std::string CMendTally::TakeLine(std::string_view subject)
{
    if (m_counts.empty())
        return {};
    std::string line(subject);
    line += ":";
    for (std::size_t n = 0; n < m_counts.size(); ++n)
        line += (n == 0 ? " " : "; ") + std::to_string(m_counts[n].second) + " " + m_counts[n].first;
    line += "; every other value taken as read";
    // Clearing here means each count appears in one line only.
    m_counts.clear();
    return line;
}
