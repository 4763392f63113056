/*
 * Keeps a link as a kind, an ordered list of parameter addresses, a name, a class mask and a
 * serial from a program-wide counter. ApplyValue repeats a value set on one member to each other
 * member through the current CCore. The first member's device decides which parameters follow.
 * Serialize writes and reads the link's record in the system file. The two free functions scan
 * every link of CCore to tell whether a device, or one channel of it, is a member.
 */
#include "core/CLink.h"

#include "comm/CDevice.h"
#include "core/CCore.h"
#include "foundation/CParamValue.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CUTF8String.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int32_t kLinkVersion = 1;
// Smallest stored member: an address record of a version of its own.
constexpr std::size_t kMinMemberBytes = 4;

// A system file may be read while the user-interface thread makes links.
std::atomic<uint64_t> g_nextSerial{1};

// The device the member's key names, null when none.
const CDevice* DeviceOfMember(const CCore& core, const CParamAddress& member)
{
    return core.FindDevice(member.GetDeviceKey());
}

} // namespace

// Each construction takes the next serial, starting from 1.
CLink::CLink(int32_t kind) : m_kind(kind), m_serial(g_nextSerial++) {}

void CLink::InsertMember(int index, const CParamAddress& member)
{
    // The index is clamped: -3 inserts at the front, and 10 in a four-member list appends.
    const std::size_t at = std::min(std::size_t(std::max(index, 0)), m_members.size());
    m_members.insert(m_members.begin() + std::ptrdiff_t(at), member);
}

void CLink::AddMember(const CParamAddress& member)
{
    m_members.push_back(member);
}

void CLink::RemoveMember(int index)
{
    // Indexes outside the list are ignored.
    if (index >= 0 && std::size_t(index) < m_members.size())
        m_members.erase(m_members.begin() + index);
}

CParamAddress CLink::GetMember(uint32_t index) const
{
    // An index outside the list gives a default-constructed address.
    return index < m_members.size() ? m_members[index] : CParamAddress();
}

bool CLink::HasMemberFor(const CParamAddress& address) const
{
    // A device link matches any address on a member's device, and a channel link also needs the
    // same channel. Links of any other kind never match.
    for (const CParamAddress& member : m_members) {
        if (m_kind == DeviceLink && member.GetDeviceKey() == address.GetDeviceKey())
            return true;
        if (m_kind == ChannelLink && member.GetDeviceKey() == address.GetDeviceKey() &&
            member.GetChannel() == address.GetChannel())
            return true;
    }
    return false;
}

bool CLink::IsClassStopped(int32_t objectType, bool input) const
{
    struct ClassBit {
        int32_t bit;
        int32_t objectType;
        int side; // 1 inputs, 2 outputs, 3 any channel
    };
    // Each entry pairs a class bit of m_classMask with an object type and the channel side it
    // stops; side 3 stops both sides.
    static constexpr ClassBit kClasses[] = {
        {0x4, 0, 1},   {0x8, 5, 1},   {0x10, 3, 1},  {0x20, 2, 1},  {0x40, 6, 1},   {0x80, 1, 3},
        {0x100, 0, 2}, {0x200, 4, 2}, {0x400, 3, 2}, {0x800, 2, 2}, {0x1000, 6, 2}, {0x2000, 11, 1},
    };
    const int side = input ? 1 : 2;
    for (const ClassBit& c : kClasses) {
        // Example: mask 0x20 stops object type 2 on inputs only; the outputs of that type need bit
        // 0x800.
        if ((m_classMask & c.bit) && c.objectType == objectType && (c.side & side))
            return true;
    }
    return false;
}

void CLink::ApplyValue(const CParamValue& value, const CParamChange& change) const
{
    CCore* core = CCore::Get();
    if (m_members.empty() || !core)
        return;
    // The first member's device supplies the input count and link behaviour, whichever device the
    // value came from.
    CDevice* reference = core->FindDevice(m_members.front().GetDeviceKey());
    if (!reference)
        return;
    const CParamAddress& address = value.GetAddress();
    const int32_t inputCount = reference->GetInputCount();

    if (m_kind == DeviceLink && (reference->GetLinkBehaviour(address) & 0x8))
        ShowWarning(0, "This function will not be executed on linked devices");

    // Members are copied first: applying a value may not change this link,
    // but it must not be able to invalidate the loop either.
    const std::vector<CParamAddress> members = m_members;
    for (const CParamAddress& member : members) {
        // The member the value came from is skipped. On a device link that is any member on the
        // source device; on a channel link it is only the one on the source channel.
        const bool isSource = member.GetDeviceKey() == address.GetDeviceKey() &&
                              (m_kind != ChannelLink || member.GetChannel() == address.GetChannel());
        if (isSource)
            continue;

        bool repeat = false;
        // With kLinkAllExcept set, a channel parameter follows unless its class is stopped, and a
        // channel below the reference's input count counts as an input. Device-level parameters
        // (channel -1) and links without the flag follow only when the reference's behaviour has
        // bit 0x1.
        if ((m_classMask & kLinkAllExcept) && address.GetChannel() != -1) {
            const bool input = uint32_t(address.GetChannel()) < uint32_t(inputCount);
            repeat = !IsClassStopped(address.GetObjectType(), input);
        } else {
            repeat = (reference->GetLinkBehaviour(address) & 0x1) != 0;
        }
        if (!repeat)
            continue;

        // A channel link moves the value onto the member's own channel. With members device 5
        // channel 0 and device 7 channel 2, a change on the first reaches the second on channel 2.
        const int32_t channel = m_kind == ChannelLink ? member.GetChannel() : address.GetChannel();
        const CParamAddress target(member.GetDeviceKey(), channel, address.GetObjectType(), address.GetParamId(),
                                   address.GetSubIndex(), address.GetExtra());
        const CParamValue copy = value.WithAddress(target);
        core->SetParamValue(copy, change.OnLinkedMember());
    }
}

void CLink::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            // Field order is version, kind, member count, members, name, class mask; loading reads
            // them in the same order.
            ar.WriteInt(kLinkVersion);
            ar.WriteInt(m_kind);
            ar.WriteInt(int32_t(m_members.size()));
            for (CParamAddress& member : m_members)
                member.Serialize(ar);
            CUTF8String(m_name).Serialize(ar);
            ar.WriteInt(m_classMask);
            return;
        }
        if (!ar.IsLoading())
            return;
        int32_t version = 0;
        ar.ReadInt(&version);
        // A record of another version is left unread, and the link keeps its state.
        if (version != kLinkVersion)
            return;
        ar.ReadInt(&m_kind);
        int32_t count = 0;
        ar.ReadInt(&count);
        // The count is checked against the data left, taking each member as at least
        // kMinMemberBytes, before the loop reads that many.
        ar.CheckCount(count, kMinMemberBytes);
        for (int32_t i = 0; i < count; ++i) {
            CParamAddress member;
            member.Serialize(ar);
            // Members read here are appended after any the link already holds.
            m_members.push_back(member);
        }
        CUTF8String name(m_name);
        name.Serialize(ar);
        m_name = name.GetStdString();
        ar.ReadInt(&m_classMask);
    } catch (...) {
        ar.LogFailedRecord("Link");
        // A damaged record ends here; the system file goes on with its next field.
    }
}

bool IsDeviceInAnyLink(const CDevice* device)
{
    const CCore* core = CCore::Get();
    if (!core || !device)
        return false;
    // Links of every kind count. Each member's key is resolved to its device and compared by
    // pointer, so a member whose device is gone never matches.
    for (const CLink* link : core->GetLinks()) {
        for (int i = 0; i < link->GetMemberCount(); ++i) {
            if (DeviceOfMember(*core, link->GetMember(uint32_t(i))) == device)
                return true;
        }
    }
    return false;
}

bool IsChannelInAnyLink(const CDevice* device, int32_t channel)
{
    const CCore* core = CCore::Get();
    if (!core || !device)
        return false;
    for (const CLink* link : core->GetLinks()) {
        if (link->GetKind() != CLink::DeviceLink && link->GetKind() != CLink::ChannelLink)
            continue;
        for (int i = 0; i < link->GetMemberCount(); ++i) {
            const CParamAddress member = link->GetMember(uint32_t(i));
            if (DeviceOfMember(*core, member) != device)
                continue;
            // A device link covers every channel of its member devices; a channel link covers only
            // each member's own channel.
            if (link->GetKind() == CLink::DeviceLink || member.GetChannel() == channel)
                return true;
        }
    }
    return false;
}
