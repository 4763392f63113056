#pragma once
// What a reader mended in what it read instead of refusing it, counted by what was done, so that one log line
// can say all of it. Not thread-safe; the reader's thread only.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CMendTally {
public:
    // One item mended; `what` says what was done to it and reads after a count ("processing blocks with values
    // out of range, limited to the range").
    void Note(std::string_view what);
    // Adds what `other` counted, kind by kind.
    void Add(const CMendTally& other);
    // How many items were mended since the tally was last taken.
    int Count() const;
    bool IsEmpty() const { return m_counts.empty(); }
    // "<subject>: <n> <what>; <m> <what>; every other value taken as read", and the tally empties; an empty
    // string when nothing was noted.
    std::string TakeLine(std::string_view subject);
    void Clear() { m_counts.clear(); }

private:
    void AddCount(std::string_view what, int count);

    std::vector<std::pair<std::string, int>> m_counts;
};
