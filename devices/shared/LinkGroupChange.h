#pragma once
// Which channels of a device's own link group one change of a channel reaches in the program's copy, for the
// families whose device applies its channel links itself. The program copies a change to the linked channels only
// to mirror what the device does with a change: one it is sent, and one made at the device (its own panel) that it
// reports. A change made at the device reaches each linked channel as the device's link carries it: only a field
// the change altered, and never onto a channel that locks the parameter; so does, on a device whose link carries a
// set's block that way, what the device took from the program's own set (DeviceReport). Any other change not sent
// reaches the addressed channel alone: the answer to the program's own read names each channel it holds, linked
// channels that differ on the device included, and a replay of stored values sets every channel itself. The caller
// refuses a user's change the addressed channel refuses (a permission or a lock) before asking, so that a link group
// is never left half changed; a linked channel that refuses it keeps its value. UI thread.

#include "comm/CDevice.h"
#include "comm/dsp/CProcObj.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDeviceMessage;
class CParamAddress;
class CParamValue;
class CProcObj;

namespace link_group {

// Where a device keeps the block an address names on one of its channels; null for none.
using FindBlock = std::function<const CProcObj*(const CParamAddress&)>;

// Every member has a default, so that a caller's designated initializer names only what its change needs.
struct Change {
    // The addressed channel, first in the result.
    int channel = 0;
    // The channels [first, last) a copy may reach.
    int first = 0;
    int last = 0;
    bool sendToDevice = false;
    // Channel c belongs to the addressed channel's link group.
    std::function<bool(int c)> linked = nullptr;
    // A user's change is refused on channel c; asked only for a change that is sent.
    std::function<bool(int c)> refused = nullptr;
    // The user's value, for a change that is sent: one the addressed channel's block would hold as it holds the
    // field already alters nothing there, so the device's link carries it to no channel.
    const CParamValue* sent = nullptr;
    // The value, when the change is the device's report of a change made at the device (MadeAtDevice); null for
    // any other change.
    const CParamValue* madeAtDevice = nullptr;
    // Where the device keeps each channel's block of the value; asked for a change made at the device and for the
    // user's value `sent`.
    FindBlock find = nullptr;
};

// The address, or the value, moved onto `channel`: what a link gives another channel names that channel.
CParamAddress OnChannel(const CParamAddress& address, int channel);
CParamValue OnChannel(const CParamValue& value, int channel);

// The channels the change reaches, the addressed channel first.
std::vector<int> ChannelsReached(const Change& change);

// Whether a user's change of `address` on `channel` meets a lock: the block `find` gives for the address moved onto
// that channel locks the parameter. A parameter of a locked preset keeps its value against every user's change, also
// one a link carries over from another channel or device; only the device itself (a change not sent) may set it.
// The whole-block read (parameter -1) meets none.
bool IsLockedOn(const CParamAddress& address, int channel, const FindBlock& find);

// While a family's handler applies the values of a frame the device sent about its channels: when the frame answers
// no request of the program's, it tells of a change made at the device, and a value of it that is not sent back
// is such a change (MadeAtDevice). It says so in the frame's context (CDevice::HandledFrame), or in one of its own
// for a handler called without one. One per handler; UI thread.
class DeviceReport {
public:
    explicit DeviceReport(CDevice& device);
    // `carriedByLink`: the values applied meanwhile are what the device took from a set of the program's, whose
    // fields the device's link carried as it carries a change made at the device: its answer to the set, or the
    // set's block applied again over a report before the device answers it. Otherwise as above.
    DeviceReport(CDevice& device, bool carriedByLink);
    ~DeviceReport();
    DeviceReport(const DeviceReport&) = delete;
    DeviceReport& operator=(const DeviceReport&) = delete;

private:
    CDevice::HandledFrame m_own;
    std::optional<CDevice::HandledFrameScope> m_scope;
    CDevice::HandledFrame* m_frame;
    bool m_outer;
};

// Whether `frame`, an object frame a family's handler takes, answers the program's own set of a block whose frame
// the device's link carries whole (sent_block::LinkCarriesWholeFrame), `find` giving the block of the frame's
// channel and object type: the device took the set and its link carried what that altered, so the answer is taken
// as DeviceReport's `carriedByLink` says. A read's answer names each channel itself, and is no such answer.
bool AnswersSetCarriedByLink(const CDevice& device, const CDeviceMessage& frame, const FindBlock& find);

// The channels other than the addressed one that the device's own link gives `value` as it takes it from a set's
// frame (CDevice::LinkedChannelsOf): each channel of [first, last) in the addressed channel's link group that
// neither locks the parameter nor cannot hold the value. Asks `linked` and `find` only.
std::vector<int> LinkedBySet(const Change& change, const CParamValue& value);

// Sets one value on one channel (`addressed`: the channel the change names) and returns the addressed channel's
// message.
using SetOnChannel =
    std::function<std::unique_ptr<CDeviceMessage>(const CParamValue&, int channel, bool addressed, ValueSource source)>;
// Sets a change on the channels `reached` (the addressed one first, as ChannelsReached gives them) through `setOn`,
// calling `after` with each channel once it is set; returns the addressed channel's message. The addressed channel
// takes the value with `source`; each linked channel takes a copy of the value itself, the channel replaced, as an
// edit of its own block (ValueSource::Edit), as the device's link gives it, for a user's set and for a change made at
// the device alike: the block's own edit rule moves its other fields from where that channel holds them, so a band
// given another type keeps its own gain, frequency and Q within the type's ranges (starting from the type's own Q),
// whatever the type moved on the addressed band. A value told by the id a device reports a field by (a band's type
// as reported) is given as an edit by the field's own id (CProcObj::EditParam on the block `find` gives), so that it
// follows the field's edit rule. UI thread.
std::unique_ptr<CDeviceMessage> SetOnReached(const std::vector<int>& reached, const CParamValue& value,
                                             ValueSource source, const FindBlock& find, const SetOnChannel& setOn,
                                             const std::function<void(int)>& after);

// Whether the channel link of a family of the four-input shape (Q5M, X9) joins the block `address` names: gain,
// delay, filters and crossovers, compressor and dynamic EQ, but not the gain block's mute and polarity, which belong
// to each channel alone.
bool FourInputLinkJoins(const CParamAddress& address);

// How the addressed channel's block takes a change (SetOnReached's `source`): a user's edit, sent, follows the
// block's edit rules, and so does what the device's link gives a channel of a waiting set taken again
// (CDevice::HandledFrame::linkCopy); any other change not sent is what the device holds.
ValueSource AddressedSource(const CDevice& device, bool sendToDevice);

// `value` when a change of the device not sent to it is a value of a change made at the device (DeviceReport);
// null otherwise.
const CParamValue* MadeAtDevice(const CDevice& device, const CParamValue& value, bool sendToDevice);

// Whether the block `find` gives for `value` moved onto `channel` cannot hold the value at all (a filter type no
// device knows: CProcObj::Refuses). A link group meets it as it meets a lock: refused on the addressed channel, the
// whole change is refused, from the user or not; refused on a linked channel, that channel keeps its value.
bool IsValueRefusedOn(const CParamValue& value, int channel, const FindBlock& find);

} // namespace link_group
