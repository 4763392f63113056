// Reads arbitrary bytes as the wrong-PIN list: it must load whole entries or
// none, never crash, hang or allocate beyond the data; asking about and
// counting the devices it holds must stay defined for any stored count and
// time; and what it loaded must store and load again to the same bytes.

#include "core/CPinAttemptList.h"
#include "foundation/archive/CXPArchive.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace PinAttemptListFuzz {

namespace {

std::vector<char> Stored(CPinAttemptList& list)
{
    CXPArchive out;
    list.Serialize(out);
    return out.ReadAll();
}

boost::posix_time::ptime FixedNow()
{
    return boost::posix_time::ptime(boost::gregorian::date(2026, boost::gregorian::Dec, 12),
                                    boost::posix_time::hours(12));
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CXPArchive in(reinterpret_cast<const char*>(data), int32_t(size));
    // No path: counting a wrong PIN saves nowhere.
    CPinAttemptList list;
    list.SetClock(FixedNow);
    list.Serialize(in);

    const std::vector<char> bytes = Stored(list);
    CXPArchive back(bytes.data(), int32_t(bytes.size()));
    CPinAttemptList again;
    again.Serialize(back);
    if (Stored(again) != bytes)
        std::abort();

    std::vector<CPinAttempt> entries = list.GetEntries();
    entries.resize(std::min<size_t>(entries.size(), 64));
    for (const CPinAttempt& entry : entries) {
        (void)list.IsLockedOut(entry.mac);
        list.RecordWrongAttempt(entry.mac);
        (void)list.IsLockedOut(entry.mac);
    }
    return 0;
}

} // namespace PinAttemptListFuzz
