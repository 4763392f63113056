/*
 * Picks the channels of a link group that one change reaches and applies the change there,
 * mirroring the device's own link. ChannelsReached and LinkedBySet choose the channels, skipping
 * locks and refused values, and SetOnReached then sets each one. DeviceReport flags, in the
 * device's handled-frame context, the values made at the device, and MadeAtDevice reads that flag
 * back.
 */
#include "devices/shared/LinkGroupChange.h"

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/dsp/CProcObj.h"
#include "devices/shared/SentBlock.h"
#include "foundation/CParamAddress.h"
#include "foundation/CParamValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace link_group {

namespace {

// Whether the block already holds the reported number: a field the change left as it was.
bool Holds(const CProcObj& block, const CParamValue& value)
{
    // Values of the hundredths type compare as hundredths; all others compare as integers.
    const CParamValue held = block.GetValue(value.GetAddress());
    return value.GetType() == PVT_HUNDREDTHS ? held.GetHundredths() == value.GetHundredths()
                                             : held.GetInt() == value.GetInt();
}

// `value` named by the id through which an edit sets its field on the block `find` gives (CProcObj::EditParam): a
// value the device reported by its own id, given as an edit, follows the field's edit rule.
CParamValue AsEdit(const CParamValue& value, const FindBlock& find)
{
    const CParamAddress& a = value.GetAddress();
    const CProcObj* block = find ? find(a) : nullptr;
    // When the block edits the field under a different id from the reported one, only the
    // parameter id is swapped. A missing finder or a missing block keeps the reported id.
    const std::int32_t id = block != nullptr ? block->EditParam(a.GetParamId()) : a.GetParamId();
    return id == a.GetParamId() ? value
                                : value.WithAddress(CParamAddress(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(),
                                                                  id, a.GetSubIndex(), a.GetExtra()));
}

} // namespace

CParamAddress OnChannel(const CParamAddress& address, int channel)
{
    return address.WithChannel(channel);
}

CParamValue OnChannel(const CParamValue& value, int channel)
{
    return value.WithAddress(OnChannel(value.GetAddress(), channel));
}

std::vector<int> ChannelsReached(const Change& change)
{
    std::vector<int> reached{change.channel};
    const CParamValue* reported = change.madeAtDevice;
    // A change that was neither sent nor made at the device, such as a read's answer or a replay,
    // reaches the addressed channel alone.
    if (!change.sendToDevice && reported == nullptr)
        return reached;
    if (reported == nullptr && change.sent != nullptr && change.find) {
        const CProcObj* block = change.find(change.sent->GetAddress());
        if (block != nullptr && block->LeavesAsHeld(*change.sent))
            return reached;
    }
    // A report with no block to find, or one equal to what the block holds, altered no field, so
    // no linked channel follows.
    if (reported != nullptr) {
        const CProcObj* block = change.find ? change.find(reported->GetAddress()) : nullptr;
        if (block == nullptr || Holds(*block, *reported))
            return reached;
    }
    for (int c = change.first; c < change.last; ++c) {
        if (c == change.channel || !change.linked(c))
            continue;
        // A report stops only at a lock on channel c. A sent change stops only where refused says
        // so, and a null refused stops no channel.
        const bool keeps = reported != nullptr ? IsLockedOn(reported->GetAddress(), c, change.find)
                                               : change.refused && change.refused(c);
        if (!keeps)
            reached.push_back(c);
    }
    return reached;
}

bool IsLockedOn(const CParamAddress& address, int channel, const FindBlock& find)
{
    // Parameter -1 asks the device for the whole block: a read, which changes nothing a lock keeps.
    if (address.GetParamId() == CProcObj::kWholeBlock)
        return false;
    const CParamAddress onChannel = OnChannel(address, channel);
    const CProcObj* block = find(onChannel);
    return block != nullptr && block->IsParamLocked(onChannel);
}

bool IsValueRefusedOn(const CParamValue& value, int channel, const FindBlock& find)
{
    const CParamValue onChannel = value.WithAddress(OnChannel(value.GetAddress(), channel));
    const CProcObj* block = find(onChannel.GetAddress());
    return block != nullptr && block->Refuses(onChannel);
}

DeviceReport::DeviceReport(CDevice& device) : DeviceReport(device, false) {}

// When no frame is being handled, a scope installs this object's own frame, so the flag always has
// somewhere to live.
DeviceReport::DeviceReport(CDevice& device, bool carriedByLink) : m_frame(device.GetHandledFrame())
{
    if (m_frame == nullptr) {
        m_scope.emplace(device, m_own);
        m_frame = &m_own;
    }
    m_outer = m_frame->madeAtDevice;
    // The destructor restores the outer flag, so nested reports unwind in order. A frame that
    // answers the program's own request counts as made at the device only when carriedByLink is
    // set.
    m_frame->madeAtDevice = carriedByLink || !m_frame->answersOwnRequest;
}

DeviceReport::~DeviceReport()
{
    m_frame->madeAtDevice = m_outer;
}

// Answers to requests other than the program's own never qualify, and neither do frames with a
// negative sub index or whole-block reads. The sub index stands as the object type when the block
// is looked up.
bool AnswersSetCarriedByLink(const CDevice& device, const CDeviceMessage& frame, const FindBlock& find)
{
    // A block's read is {channel, object type, -1}; its answer keeps that header.
    if (!device.IsAnswerToOwnRequest() || frame.GetSubIndex() < 0 || frame.GetCommand() == CProcObj::kWholeBlock)
        return false;
    // Every band of a channel's filters or dynamic EQ is of one kind: the first stands for the one the frame names.
    return sent_block::LinkCarriesWholeFrame(
        find(CParamAddress(device.GetKey(), frame.GetIndex(), frame.GetSubIndex(), 0, 0, 0)));
}

std::vector<int> LinkedBySet(const Change& change, const CParamValue& value)
{
    std::vector<int> reached;
    for (int c = change.first; c < change.last; ++c)
        if (c != change.channel && change.linked(c) && !IsLockedOn(value.GetAddress(), c, change.find) &&
            !IsValueRefusedOn(value, c, change.find))
            reached.push_back(c);
    return reached;
}

std::unique_ptr<CDeviceMessage> SetOnReached(const std::vector<int>& reached, const CParamValue& value,
                                             ValueSource source, const FindBlock& find, const SetOnChannel& setOn,
                                             const std::function<void(int)>& after)
{
    // The addressed channel is the value's own channel. Only its call returns a message and only
    // it may take the unconverted value, so a reached list without it yields null.
    const int channel = value.GetAddress().GetChannel();
    const CParamValue edit = AsEdit(value, find);
    std::unique_ptr<CDeviceMessage> message;
    for (int c : reached) {
        if (c == channel)
            message = setOn(source == ValueSource::Edit ? edit : value, c, true, source);
        else
            setOn(edit, c, false, ValueSource::Edit);
        after(c);
    }
    return message;
}

bool FourInputLinkJoins(const CParamAddress& address)
{
    const int type = address.GetObjectType();
    // Object types 0 and 2-6 join, and type 1 never does. Within type 0, parameters 1 and 2 stay
    // apart, so {type 0, param 3} joins but {type 0, param 1} does not.
    const bool joined = type == 0 || type == 2 || type == 3 || type == 4 || type == 5 || type == 6;
    return joined && !(type == 0 && (address.GetParamId() == 1 || address.GetParamId() == 2));
}

ValueSource AddressedSource(const CDevice& device, bool sendToDevice)
{
    const CDevice::HandledFrame* frame = device.GetHandledFrame();
    return sendToDevice || (frame != nullptr && frame->linkCopy) ? ValueSource::Edit : ValueSource::Device;
}

const CParamValue* MadeAtDevice(const CDevice& device, const CParamValue& value, bool sendToDevice)
{
    const CDevice::HandledFrame* frame = device.GetHandledFrame();
    // A change that was sent, or one handled outside any frame, always gives null.
    return !sendToDevice && frame != nullptr && frame->madeAtDevice ? &value : nullptr;
}

} // namespace link_group
