#pragma once

#include "foundation/CParamAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class CDevice;
class CParamValue;
struct CParamChange;
class CXPArchive;

// Ties devices, or channels of devices, together so that a change made on one
// member is repeated on the others. The first member is the reference: its
// device decides the input count and the link behaviour for every member.
// UI thread only.
class CLink {
public:
    enum Kind : int32_t { DeviceLink = 0, ChannelLink = 1, ObjectLink = 2, ParameterLink = 3 };

    // Class-mask bits that choose which parameter classes a link repeats.
    static constexpr int32_t kLinkAll = 0x1;
    static constexpr int32_t kLinkAllExcept = 0x2;
    // The parameter classes, one bit each.
    static constexpr int32_t kInputGains = 0x4;
    static constexpr int32_t kInputCompressors = 0x8;
    static constexpr int32_t kInputEQ = 0x10;
    static constexpr int32_t kInputDelays = 0x20;
    static constexpr int32_t kInputDEQ = 0x40;
    static constexpr int32_t kMatrix = 0x80;
    static constexpr int32_t kOutputGains = 0x100;
    static constexpr int32_t kOutputLimiters = 0x200;
    static constexpr int32_t kOutputEQ = 0x400;
    static constexpr int32_t kOutputDelays = 0x800;
    static constexpr int32_t kOutputDEQ = 0x1000;
    static constexpr int32_t kInputGEQ = 0x2000;

    // Whether a paste filtered by the class mask copies the class with that bit: a class is left out only under
    // "Link All Except" with its bit set; "Link All" and a mask without "Link All Except" copy everything.
    static bool CopiesClass(int32_t classMask, int32_t classBit)
    {
        return (classMask & kLinkAllExcept) == 0 || (classMask & classBit) == 0;
    }

    explicit CLink(int32_t kind);
    // A copy would share the serial that tells links apart.
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    int32_t GetKind() const { return m_kind; }
    // A device member is {key, 0, 0, 0, 0, 0}; a channel member {key, channel, 0, 0, 0, 0}.
    void AddMember(const CParamAddress& member);
    // Puts the member at that index; an index past the end appends.
    void InsertMember(int index, const CParamAddress& member);
    // The caller passes an index below the member count.
    void RemoveMember(int index);
    // The all-zero address when the index is not below the count.
    CParamAddress GetMember(uint32_t index) const;
    int GetMemberCount() const { return int(m_members.size()); }
    void SetName(const std::string& name) { m_name = name; }
    std::string GetName() const { return m_name; }
    int32_t GetClassMask() const { return m_classMask; }
    // No other link of this run has it, not even a later one made at the
    // same address, so a record can find the link it saw or see it is gone.
    uint64_t GetSerial() const { return m_serial; }
    void SetClassMask(int32_t mask) { m_classMask = mask; }

    // Whether a change at this address is one of this link's members: the
    // same device key in a device link, the same key and channel in a channel
    // link; object and parameter links never match.
    bool HasMemberFor(const CParamAddress& address) const;

    // Repeats the change on every other member that the class mask and the
    // reference device's link behaviour allow, through CCore::SetParamValue
    // with propagation to links off, so it never spreads further.
    void ApplyValue(const CParamValue& value, const CParamChange& change) const;

    // Version 1: kind, member count, the members, name, class mask. Loaded
    // members are appended to those held. A record of another version reads
    // nothing more and leaves the link as it was; archive failures end the
    // record quietly. Never throws.
    void Serialize(CXPArchive& ar);

private:
    // Whether "Link All Except" stops object type objectType on this side.
    bool IsClassStopped(int32_t objectType, bool input) const;

    int32_t m_kind = DeviceLink;
    std::vector<CParamAddress> m_members;
    std::string m_name;
    int32_t m_classMask = 0;
    uint64_t m_serial = 0;
};

// Whether some member of some link, of any kind, belongs to the device. Asks
// the one model instance; false without one. UI thread only.
bool IsDeviceInAnyLink(const CDevice* device);
// Whether the device's channel is linked: the device is in a device link
// (every channel of it counts), or a channel link holds that channel. Object
// and parameter links are not looked at. UI thread only.
bool IsChannelInAnyLink(const CDevice* device, int32_t channel);
