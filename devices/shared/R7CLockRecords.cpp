/*
 * Tables map each lock-page property number to what it changes in one of five lock records, and
 * one pair of routines applies or answers a property through such a table and the record's limit
 * pointers. Each record's LockTraits gives its table, its limits as pointers in minimum and
 * maximum pairs, and the masks its bulk buttons use. The templates are instantiated here for the
 * five records, so the header's declarations link to them. ReadLockBlock fills a record from the
 * device's bytes and returns how many bytes it read.
 */
#include "devices/shared/R7CLockRecords.h"

#include "comm/dsp/BlockBytes.h"

#include <algorithm>
#include <array>
#include <span>

using namespace block_bytes;

namespace {

// None marks a property number that means nothing for the record; Find refuses it just as it
// refuses a number past the table.
enum class Kind { None, Minimum, Maximum, Lock, Hide };

// One property of a record's lock page: a limit (which one, how it compares and reads) or a lock or hide bit of
// one guarded parameter.
struct Property {
    Kind kind = Kind::None;
    int limit = 0;              // index into the record's limits, minimum and maximum side by side
    bool isUnsigned = false;    // frequencies, Q and delays compare unsigned
    std::int32_t valueType = 0; // the value type the limit reads as
    std::uint32_t lockBit = 0;
    // Lock properties use it too: while it is set, Apply leaves the lock bit alone and Answer
    // reports the parameter locked.
    std::uint32_t hideBit = 0;
};

constexpr Property Min(int limit, bool isUnsigned, std::int32_t type)
{
    return {Kind::Minimum, limit, isUnsigned, type, 0, 0};
}
constexpr Property Max(int limit, bool isUnsigned, std::int32_t type)
{
    return {Kind::Maximum, limit, isUnsigned, type, 0, 0};
}
constexpr Property Lock(std::uint32_t lockBit, std::uint32_t hideBit)
{
    return {Kind::Lock, 0, false, 0, lockBit, hideBit};
}
constexpr Property Hide(std::uint32_t hideBit)
{
    return {Kind::Hide, 0, false, 0, 0, hideBit};
}

// Gain and filter records guard three parameters with lock bits 0x2-0x8 and hide bits 0x10-0x40.
constexpr Property kThreeGuards[] = {
    {}, {}, Lock(0x2, 0x10), Hide(0x10), Lock(0x4, 0x20), Hide(0x20), Lock(0x8, 0x40), Hide(0x40),
};

// Entries 2 to 7 are kThreeGuards at the same index, so a property number is the same index in
// both tables; 0 and 1 are gain limits read in hundredths and compared signed.
constexpr Property kGainProperties[] = {
    Min(0, false, PVT_HUNDREDTHS),
    Max(0, false, PVT_HUNDREDTHS),
    kThreeGuards[2],
    kThreeGuards[3],
    kThreeGuards[4],
    kThreeGuards[5],
    kThreeGuards[6],
    kThreeGuards[7],
};

// The same guards, but the limit is a frequency compared unsigned, so a negative value reads as
// larger than any positive bound.
constexpr Property kFilterProperties[] = {
    Min(0, true, PVT_FREQUENCY),
    Max(0, true, PVT_FREQUENCY),
    kThreeGuards[2],
    kThreeGuards[3],
    kThreeGuards[4],
    kThreeGuards[5],
    kThreeGuards[6],
    kThreeGuards[7],
};

// One guarded parameter: lock bit 0x2 and hide bit 0x4, the same bits as the delay traits' masks.
constexpr Property kDelayProperties[] = {
    Min(0, true, PVT_DELAY),
    Max(0, true, PVT_DELAY),
    Lock(0x2, 0x4),
    Hide(0x4),
};

// Limits: 0 gain, 1 Q, 2 frequency (the record's member order).
constexpr Property kBandProperties[] = {
    Min(0, false, PVT_HUNDREDTHS),
    Max(0, false, PVT_HUNDREDTHS),
    Lock(0x8, 0x100),
    Hide(0x100),
    Min(2, true, PVT_FREQUENCY),
    Max(2, true, PVT_FREQUENCY),
    Lock(0x20, 0x400),
    Hide(0x400),
    {},
    Min(1, true, PVT_Q),
    Max(1, true, PVT_Q),
    Lock(0x10, 0x200),
    Hide(0x200),
    Lock(0x40, 0x800),
    Hide(0x800),
    Lock(0x80, 0x1000),
    Hide(0x1000),
};

// A limiter's hide bit is its lock bit shifted left by 13.
constexpr Property LimiterLock(std::uint32_t lockBit)
{
    // Example: lock bit 0x4 gives hide bit 0x8000; the limiter's lock mask 0x7FFC shifted the same
    // way gives its hide mask 0xFFF8000.
    return Lock(lockBit, lockBit << 13);
}
constexpr Property LimiterHide(std::uint32_t lockBit)
{
    return Hide(lockBit << 13);
}

// Limits: 0 section A (parameter 4), 1 section B (parameter 1). The pairs follow the lock page, not the limiter's
// parameter order.
constexpr Property kLimiterProperties[] = {
    LimiterLock(0x4),
    LimiterHide(0x4),
    LimiterLock(0x8),
    LimiterHide(0x8),
    LimiterLock(0x10),
    LimiterHide(0x10),
    Min(0, false, PVT_HUNDREDTHS),
    Max(0, false, PVT_HUNDREDTHS),
    LimiterLock(0x20),
    LimiterHide(0x20),
    LimiterLock(0x80),
    LimiterHide(0x80),
    LimiterLock(0x200),
    LimiterHide(0x200),
    LimiterLock(0x800),
    LimiterHide(0x800),
    LimiterLock(0x2000),
    LimiterHide(0x2000),
    Min(1, false, PVT_HUNDREDTHS),
    Max(1, false, PVT_HUNDREDTHS),
    LimiterLock(0x40),
    LimiterHide(0x40),
    LimiterLock(0x100),
    LimiterHide(0x100),
    LimiterLock(0x400),
    LimiterHide(0x400),
    LimiterLock(0x1000),
    LimiterHide(0x1000),
    LimiterLock(0x4000),
    LimiterHide(0x4000),
};

// A property number indexes the table directly. A negative number, one past the end or an empty
// entry (such as band property 8) gives null, and then Apply does nothing and Answer returns the
// empty value.
const Property* Find(std::span<const Property> table, std::int32_t number)
{
    if (number < 0 || std::size_t(number) >= table.size() || table[std::size_t(number)].kind == Kind::None)
        return nullptr;
    return &table[std::size_t(number)];
}

// The limits of a record, minimum and maximum of each side by side.
void Apply(std::span<const Property> table, std::span<std::int32_t* const> limits, std::uint32_t& flags,
           const CParamValue& value)
{
    const Property* p = Find(table, value.GetAddress().GetParamId());
    if (!p)
        return;
    switch (p->kind) {
    case Kind::Minimum:
    case Kind::Maximum: {
        // Hundredths limits are read with GetHundredths and all others with GetInt, so each stored
        // limit keeps the unit of its value type.
        const std::int32_t given = p->valueType == PVT_HUNDREDTHS ? value.GetHundredths() : value.GetInt();
        // Limit n uses pointers 2n and 2n + 1; for the band record, limit 2 (frequency) uses the
        // fifth and sixth pointers.
        std::int32_t& minimum = *limits[std::size_t(2 * p->limit)];
        std::int32_t& maximum = *limits[std::size_t(2 * p->limit + 1)];
        // Unsigned example: a minimum of 25000 against a maximum of 20000 is stored as 20000, and
        // -1 given as a minimum counts as 0xFFFFFFFF, so it also becomes the maximum.
        if (p->isUnsigned) {
            if (p->kind == Kind::Minimum)
                minimum = std::int32_t(std::min(std::uint32_t(given), std::uint32_t(maximum)));
            else
                maximum = std::int32_t(std::max(std::uint32_t(given), std::uint32_t(minimum)));
        } else if (p->kind == Kind::Minimum) {
            // Each bound is clamped against the other bound's current value. Example: with 0 to
            // 100, asking for 200 to 300 by setting the minimum first stores 100, then 300;
            // setting the maximum first gives 200 to 300.
            minimum = std::min(given, maximum);
        } else {
            maximum = std::max(given, minimum);
        }
        break;
    }
    case Kind::Lock:
        // A hidden parameter stays locked, and its lock bit keeps its state, until it is shown again.
        if ((flags & (kLockAll | p->hideBit)) != 0)
            break;
        flags = value.GetInt() != 0 ? flags | p->lockBit : flags & ~p->lockBit;
        break;
    case Kind::Hide:
        // Hiding leaves the lock bit untouched, so once the parameter is shown again it has the
        // lock state it had before.
        flags = value.GetInt() != 0 ? flags | p->hideBit : flags & ~p->hideBit;
        break;
    case Kind::None:
        break;
    }
}

// Reads through the same table and limit pairs as Apply and never writes the record.
CParamValue Answer(std::span<const Property> table, std::span<const std::int32_t* const> limits, std::uint32_t flags,
                   const CParamAddress& address)
{
    const Property* p = Find(table, address.GetParamId());
    if (!p)
        return CParamValue();
    switch (p->kind) {
    case Kind::Minimum:
    case Kind::Maximum: {
        const std::int32_t limit = *limits[std::size_t(2 * p->limit + (p->kind == Kind::Maximum ? 1 : 0))];
        // Hundredths limits use the constructor without a type, just as Apply read them with
        // GetHundredths; the other limits carry their value type.
        if (p->valueType == PVT_HUNDREDTHS)
            return CParamValue(address, limit);
        return CParamValue(address, limit, p->valueType);
    }
    case Kind::Lock:
        // A parameter is locked when kLockAll is set, or its lock bit, or its hide bit, so a
        // hidden parameter always reads as locked.
        return CParamValue(address, (flags & (kLockAll | p->lockBit | p->hideBit)) != 0 ? 1 : 0, PVT_BOOL);
    case Kind::Hide:
        return CParamValue(address, (flags & (kLockAll | p->hideBit)) != 0 ? 1 : 0, PVT_BOOL);
    case Kind::None:
        break;
    }
    return CParamValue();
}

// Two bytes, low byte first, sign-extended: 0x18, 0xFC gives 0xFC18, which is -1000.
std::int32_t Short(const std::uint8_t* data)
{
    return std::int16_t(std::uint16_t(data[0] | data[1] << 8));
}

// What sets one record apart: its property table, its limits in their pairs, its bulk masks.
template <class Record>
struct LockTraits;

// The records with one pair of limits.
struct MinMaxLimits {
    // These are pointers into the record, so Apply writes the record's own fields; for a const
    // record R is const and the pointers point to const, as Answer expects.
    template <class R>
    static auto Limits(R& r)
    {
        return std::array{&r.minimum, &r.maximum};
    }
};

template <>
struct LockTraits<CGainObjLock> : MinMaxLimits {
    static constexpr std::span<const Property> kTable = kGainProperties;
    // 0xE holds lock bits 0x2 to 0x8 and 0x70 holds hide bits 0x10 to 0x40; ClearAll keeps only
    // bits 0 and 7, so it clears bit 31 along with every lock and hide bit.
    static constexpr std::uint32_t kLockBits = 0xE, kHideBits = 0x70, kKeptByClear = 0x81;
};

template <>
struct LockTraits<CFilterObjLock> : MinMaxLimits {
    static constexpr std::span<const Property> kTable = kFilterProperties;
    static constexpr std::uint32_t kLockBits = 0xE, kHideBits = 0x70, kKeptByClear = 0x81;
};

template <>
struct LockTraits<CDelayObjLock> : MinMaxLimits {
    static constexpr std::span<const Property> kTable = kDelayProperties;
    // ClearAll's 0xF9 clears only bits 1, 2 and 31: the lock bit, the hide bit and bit 31.
    static constexpr std::uint32_t kLockBits = 0x2, kHideBits = 0x4, kKeptByClear = 0xF9;
};

template <>
struct LockTraits<CFilterDynObjLock> {
    static constexpr std::span<const Property> kTable = kBandProperties;
    // Lock bits 0x8 to 0x80 and hide bits 0x100 to 0x1000 of the band table; ClearAll clears only
    // those bits and keeps bit 31.
    static constexpr std::uint32_t kLockBits = 0xF8, kHideBits = 0x1F00, kKeptByClear = ~0x1FF8u;
    template <class R>
    static auto Limits(R& r)
    {
        // This order fixes the limit numbers the table uses: gain 0, Q 1, frequency 2.
        return std::array{&r.gainMinimum, &r.gainMaximum,      &r.qMinimum,
                          &r.qMaximum,    &r.frequencyMinimum, &r.frequencyMaximum};
    }
};

template <>
struct LockTraits<CDBLimiterObjLock> {
    static constexpr std::span<const Property> kTable = kLimiterProperties;
    // ClearAll's mask is the complement of the lock and hide masks together (0xFFFFFFC), so it
    // keeps bits 0, 1 and 28 to 31.
    static constexpr std::uint32_t kLockBits = 0x7FFC, kHideBits = 0xFFF8000, kKeptByClear = 0xF0000003;
    template <class R>
    static auto Limits(R& r)
    {
        // Limit 0 is threshold 2 and limit 1 is threshold 1, matching the table's two limit pairs.
        return std::array{&r.threshold2Minimum, &r.threshold2Maximum, &r.threshold1Minimum, &r.threshold1Maximum};
    }
};

} // namespace

template <class Record>
void SetLockProperty(Record& record, const CParamValue& value)
{
    const auto limits = LockTraits<Record>::Limits(record);
    Apply(LockTraits<Record>::kTable, limits, record.flags, value);
}

template <class Record>
CParamValue GetLockProperty(const Record& record, const CParamAddress& address)
{
    const auto limits = LockTraits<Record>::Limits(record);
    return Answer(LockTraits<Record>::kTable, limits, record.flags, address);
}

template <class Record>
void LockAll(Record& record)
{
    // Sets the bits directly rather than through Apply, so hidden parameters get locked too; bit
    // 31 is left unchanged.
    record.flags |= LockTraits<Record>::kLockBits;
}

template <class Record>
void HideAll(Record& record)
{
    record.flags |= LockTraits<Record>::kHideBits;
}

template <class Record>
void ClearAll(Record& record)
{
    record.flags &= LockTraits<Record>::kKeptByClear;
}

// The templates are defined only in this file, so a new record type needs traits and a line here
// before it will link.
#define R7C_LOCK_RECORD(Record)                                                                                        \
    template void SetLockProperty(Record&, const CParamValue&);                                                        \
    template CParamValue GetLockProperty(const Record&, const CParamAddress&);                                         \
    template void LockAll(Record&);                                                                                    \
    template void HideAll(Record&);                                                                                    \
    template void ClearAll(Record&);
R7C_LOCK_RECORD(CGainObjLock)
R7C_LOCK_RECORD(CDelayObjLock)
R7C_LOCK_RECORD(CFilterObjLock)
R7C_LOCK_RECORD(CFilterDynObjLock)
R7C_LOCK_RECORD(CDBLimiterObjLock)
#undef R7C_LOCK_RECORD

// The wire forms: 16-bit limits are sign-extended, the others are whole words.

int ReadLockBlock(CGainObjLock& record, const std::uint8_t* data)
{
    // Two signed 16-bit limits, then the flags word at offset 4.
    record.minimum = Short(data);
    record.maximum = Short(data + 2);
    record.flags = std::uint32_t(GetInt(data + 4));
    return 8;
}

int ReadLockBlock(CDelayObjLock& record, const std::uint8_t* data)
{
    record.minimum = GetInt(data);
    record.maximum = GetInt(data + 4);
    record.flags = std::uint32_t(GetInt(data + 8));
    return 12;
}

int ReadLockBlock(CFilterObjLock& record, const std::uint8_t* data)
{
    record.minimum = GetInt(data);
    record.maximum = GetInt(data + 4);
    record.flags = std::uint32_t(GetInt(data + 8));
    return 12;
}

int ReadLockBlock(CFilterDynObjLock& record, const std::uint8_t* data)
{
    record.gainMinimum = Short(data);
    record.gainMaximum = Short(data + 2);
    record.qMinimum = GetInt(data + 4);
    record.qMaximum = GetInt(data + 8);
    record.frequencyMinimum = GetInt(data + 12);
    record.frequencyMaximum = GetInt(data + 16);
    // Gain limits are 16-bit, while Q and frequency limits are whole words, so the flags start at
    // offset 20.
    record.flags = std::uint32_t(GetInt(data + 20));
    return 24;
}

int ReadLockBlock(CDBLimiterObjLock& record, const std::uint8_t* data)
{
    // Threshold 2 comes first on the wire, matching limit 0.
    record.threshold2Minimum = Short(data);
    record.threshold2Maximum = Short(data + 2);
    record.threshold1Minimum = Short(data + 4);
    record.threshold1Maximum = Short(data + 6);
    record.flags = std::uint32_t(GetInt(data + 8));
    return 12;
}
