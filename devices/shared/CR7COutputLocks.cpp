/*
 * Archives and resets the limit records of one output channel. Serialize writes a record version
 * word, then each member through Member. Member puts the member's own version word 1 before its
 * words and writes every field as a 32-bit int.
 */
#include "devices/shared/CR7COutputLocks.h"

#include "foundation/archive/CXPArchive.h"

namespace {

// One member: its version word 1, then its words.
template <typename... Words>
void Member(CXPArchive& archive, Words&... words)
{
    if (archive.IsStoring()) {
        archive.WriteInt(1);
        (archive.WriteInt(std::int32_t(words)), ...);
        return;
    }
    std::int32_t version = 0;
    archive.ReadInt(&version);
    if (version != 1)
        return;
    // On load each word is read into a 32-bit int seeded with the field's current value, then cast
    // back to the field's type. A member whose version word is not 1 reads none of its words and
    // keeps them, and reading goes on with the next member.
    auto read = [&archive](auto& word) {
        std::int32_t value = std::int32_t(word);
        archive.ReadInt(&value);
        word = static_cast<std::remove_reference_t<decltype(word)>>(value);
    };
    (read(words), ...);
}

} // namespace

void CR7COutputLocks::Reset()
{
    // The constructor calls Reset, so a new record starts from these limits before any load.
    gain = {-3000, 1500, 0};
    delay = {0, 1300000, 0};
    for (CFilterDynObjLock& band : bands)
        band = {-3000, 1500, 40, 12800, 2000, 2000000, 0};
    highPass = {1000, 2000000, 0};
    lowPass = {1000, 2000000, 0};
    limiter = {-3000, 2200, -3000, 2200, 0};
}

void CR7COutputLocks::Serialize(CXPArchive& archive)
{
    try {
        if (archive.IsStoring()) {
            archive.WriteInt(1);
        } else {
            std::int32_t version = 0;
            archive.ReadInt(&version);
            if (version != 1)
                return;
        }
        Member(archive, gain.minimum, gain.maximum, gain.flags);
        Member(archive, delay.minimum, delay.maximum, delay.flags);
        for (CFilterDynObjLock& b : bands)
            Member(archive, b.gainMinimum, b.gainMaximum, b.qMinimum, b.qMaximum, b.frequencyMinimum,
                   b.frequencyMaximum, b.flags);
        Member(archive, highPass.minimum, highPass.maximum, highPass.flags);
        Member(archive, lowPass.minimum, lowPass.maximum, lowPass.flags);
        Member(archive, limiter.threshold2Minimum, limiter.threshold2Maximum, limiter.threshold1Minimum,
               limiter.threshold1Maximum, limiter.flags);
    } catch (...) {
        archive.LogFailedRecord("R7C output locks");
        // A damaged record keeps what was read.
    }
}
