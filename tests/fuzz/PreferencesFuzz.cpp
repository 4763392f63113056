// Reads arbitrary bytes as the preferences file: the record must load what the
// bytes hold or refuse them, never crash, hang or read beyond them, and what it
// loaded must store and load again to the same bytes.

#include "core/CAppPreferences.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/fuzz/QuietModals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace PreferencesFuzz {

namespace {

std::vector<char> Stored(CAppPreferences& prefs)
{
    CXPArchive out;
    if (!prefs.Serialize(out))
        std::abort();
    return out.ReadAll();
}

} // namespace

int Initialize(int*, char***)
{
    // A file of a version the record does not know is reported with a warning.
    static CQuietModals quietModals;
    CModalService::Set(&quietModals);
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CXPArchive in(reinterpret_cast<const char*>(data), int32_t(size));
    CAppPreferences prefs;
    if (!prefs.Serialize(in))
        return 0;
    const std::vector<char> bytes = Stored(prefs);
    CXPArchive back(bytes.data(), int32_t(bytes.size()));
    CAppPreferences again;
    if (!again.Serialize(back) || Stored(again) != bytes)
        std::abort();
    return 0;
}

} // namespace PreferencesFuzz
