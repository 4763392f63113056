#pragma once
// Base of the DSP processing blocks: one small object per gain stage, delay, filter band, dynamic EQ band,
// graphic EQ, meter or source selector of a channel. A block keeps its values in device units, turns a value
// change into the frame that sets it on the device, answers reads, packs and unpacks itself in the byte layout
// the device uses for whole-block transfers, checks its values when a file is loaded, limits them into range and
// says whether a parameter may be edited or shown.
//
// Addressing: the address's channel is the frame's object index, its object type the frame's sub-index and its
// parameter id the parameter inside the block; parameter id -1 names the whole block.
//
// Blocks are plain values held by the families' settings records and copied with assignment. They never touch
// the model: a change that moves other parameters of the block lists them in `changes`, and the caller tells
// the views. Not thread-safe; the owner's thread only.

#include "comm/CDeviceMessage.h"
#include "foundation/CParamValue.h"

#include <cstdint>
#include <memory>
#include <vector>

// Values a SetValue moved besides the one it was given, with their new contents.
using CParamChanges = std::vector<CParamValue>;

// Whose value a block takes. A user's edit follows the block's edit rules: a field limited by its type or its lock
// record, a type change that starts the band from the type's own Q, one field pushing another. What a device holds (its
// report, or a waiting frame's block taken again as the device will take it) the device keeps whatever the program's
// rules would have made of it, so the block takes it limited only to what the block may hold (IsValid).
enum class ValueSource : std::uint8_t { Edit, Device };

// A change sent to the device is the user's edit; one not sent is what the device holds.
inline ValueSource SourceOf(bool sendToDevice)
{
    return sendToDevice ? ValueSource::Edit : ValueSource::Device;
}

class CProcObj {
public:
    static constexpr std::int32_t kWholeBlock = -1;

    virtual ~CProcObj() = default;

    // Stores the addressed parameter as the block takes it: a value outside the block's range is limited to the
    // nearest value the block accepts, as the block's own set rule limits it. With buildMessage, returns the frame
    // that sets it on the device (null when the block sends nothing for it); without, null. Parameter -1 gives the
    // whole-block read request. Other parameters the change moved are appended to `changes` when it is not null.
    // Only a value no limit can bring into range (a filter type no device knows) is refused: nothing is stored,
    // nothing appended, null returned. A block already out of range takes every value, so that it can be mended.
    // A value from the device (`source`) is stored as HeldParam says. A value told by the id a device reports a field
    // by (a band's type as reported) is stored as reported, whatever `source` says.
    std::unique_ptr<CDeviceMessage> SetValue(const CParamValue& value, bool buildMessage, CParamChanges* changes,
                                             ValueSource source = ValueSource::Edit);
    // The id through which a user's edit of the field `paramId` names is set: the id a device reports a field by (a
    // band's type, a limiter's mode, a compressor's attack or release as reported) stands for the field, whose edit
    // rule a value given it as an edit then follows, as the value a device's link gives another channel does. The
    // base and every field reported by its own id: `paramId`.
    virtual std::int32_t EditParam(std::int32_t paramId) const { return paramId; }
    // Whether SetValue would refuse `value`: a value no limit brings into range, while the block is within range.
    // The block does not change.
    bool Refuses(const CParamValue& value) const;
    // Whether IsValid would hold after `value` were stored as the block stores it, refusal aside; the block does
    // not change.
    bool IsValidWith(const CParamValue& value) const;
    // Whether SetValue would leave the addressed field as the block holds it (a value past the field's range asked
    // where the field stands at that end); the block does not change. The whole-block read leaves nothing so.
    bool LeavesAsHeld(const CParamValue& value) const;
    // The value of the addressed parameter; an empty value for an id the block does not answer.
    virtual CParamValue GetValue(const CParamAddress& address) const = 0;
    // Unpacks the device's block image; returns the bytes it spans. Filler bytes are ignored.
    virtual int ReadBlock(const std::uint8_t* data) = 0;
    // Packs the block image; returns the bytes it spans. Filler bytes of the output are left as they were.
    virtual int WriteBlock(std::uint8_t* data) const = 0;
    virtual void SetDefaults() = 0;
    virtual bool IsParamEditable(const CParamAddress& address) const;
    virtual bool IsParamHidden(const CParamAddress& address) const;
    virtual bool IsParamLocked(const CParamAddress& address) const;
    // The values are within what a device accepts; a loader refuses a settings file holding an invalid block.
    // Only meaningful where HoldsRanges: the base answers false.
    virtual bool IsValid() const;
    // Whether the block class has a validity test that some value can fail. One without a test of its own (a
    // source selector) or with one that never fails (a graphic EQ, a meter) is neither tried nor checked.
    virtual bool HoldsRanges() const { return false; }
    // Brings every field outside its valid range to the nearest value the block's set rule allows and leaves the
    // fields in range as they are. A code no limit applies to (a filter type no device knows) makes the block
    // harmless instead: a flat, bypassed band of a known type. What a block read from a device or a file gets, so
    // that one field out of range costs no other field.
    virtual void LimitToRange() {}
    // Whether a field holds a code no limit brings into range (a filter type no device knows).
    virtual bool HoldsUnknownCode() const { return false; }
    // A block read from a device or a file that fails IsValid is brought into range by LimitToRange. Returns what
    // was done, worded to follow a count in a log line; null when the block was within range and kept as read.
    const char* MendRead();

protected:
    // The block's own storing, limits included, once SetValue has taken the value: the contract of SetValue
    // without the refusal.
    // The base builds the whole-block read request.
    virtual std::unique_ptr<CDeviceMessage> StoreValue(const CParamValue& value, bool buildMessage,
                                                       CParamChanges* changes);
    // The parameter through which StoreValue takes `paramId` as a device holds it: a block whose edit rule for the
    // parameter does more than limit it to what the block may hold answers an id of its own for it, whose store
    // limits it to that and moves no other field. The base and every parameter without such a rule: `paramId`.
    virtual std::int32_t HeldParam(std::int32_t paramId) const { return paramId; }
    // A copy of the whole block, lock records and maxLevel included: where IsValidWith tries a value. Every
    // block class gives its own.
    virtual std::unique_ptr<CProcObj> Clone() const = 0;

    CProcObj() = default;
    CProcObj(const CProcObj&) = default;
    CProcObj& operator=(const CProcObj&) = default;

    // {channel, object type, -1, 4-byte 0}, no reply awaited.
    static std::unique_ptr<CDeviceMessage> ReadRequest(const CParamAddress& address);
    // {channel, object type, command, payload}, reply awaited.
    static std::unique_ptr<CDeviceMessage> Frame(const CParamAddress& address, std::int32_t command,
                                                 const std::vector<std::uint8_t>& payload);
    // Appends the block's current value of `paramId` (same address otherwise) to `changes`, when given.
    void Report(CParamChanges* changes, const CParamAddress& address, std::int32_t paramId) const;
};
