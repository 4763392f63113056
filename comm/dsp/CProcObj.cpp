/*
 * Runs the path every block takes to accept a value and builds the device frames blocks send.
 * SetValue maps a device-held value's id through HeldParam and re-addresses the value, asks
 * Refuses, then hands the value to the subclass's StoreValue. Refuses, IsValidWith and
 * LeavesAsHeld try the value on a Clone, so the block itself never changes. MendRead must ask
 * HoldsUnknownCode before LimitToRange. ReadRequest, Frame and Report are the helpers subclasses
 * call from StoreValue.
 */
#include "comm/dsp/CProcObj.h"

#include <cassert>
#include <typeinfo>

std::unique_ptr<CDeviceMessage> CProcObj::SetValue(const CParamValue& value, bool buildMessage, CParamChanges* changes,
                                                   ValueSource source)
{
    const CParamAddress& a = value.GetAddress();
    // Only a value from the device goes through HeldParam; a user's edit keeps the id it was
    // given.
    const std::int32_t held = source == ValueSource::Device ? HeldParam(a.GetParamId()) : a.GetParamId();
    // The value is re-addressed only when the held id differs, and every other part of the address
    // is kept.
    const CParamValue taken = held == a.GetParamId()
                                  ? value
                                  : value.WithAddress(CParamAddress(a.GetDeviceKey(), a.GetChannel(), a.GetObjectType(),
                                                                    held, a.GetSubIndex(), a.GetExtra()));
    // A refused value stores nothing, appends nothing to `changes` and returns null.
    if (Refuses(taken))
        return nullptr;
    return StoreValue(taken, buildMessage, changes);
}

bool CProcObj::Refuses(const CParamValue& value) const
{
    // The whole-block read stores nothing, so it cannot make the block invalid. The block's own limits bring every
    // value they can into range; the trial only finds the values no limit mends.
    return HoldsRanges() && value.GetAddress().GetParamId() != kWholeBlock && IsValid() && !IsValidWith(value);
}

bool CProcObj::IsValidWith(const CParamValue& value) const
{
    const std::unique_ptr<CProcObj> trial = Clone();
    [[maybe_unused]] const CProcObj& made = *trial;
    // Catches a Clone that builds an object of another dynamic type than this one, whose
    // StoreValue and IsValid would then be the wrong ones.
    assert(typeid(made) == typeid(*this) && "a block class without its own Clone tries values on its base");
    // No frame is built and no changes are listed; only the trial's resulting state matters.
    trial->StoreValue(value, false, nullptr);
    return trial->IsValid();
}

bool CProcObj::LeavesAsHeld(const CParamValue& value) const
{
    const CParamAddress& address = value.GetAddress();
    // The whole-block read stores nothing, so it is never reported as leaving the field as held.
    if (address.GetParamId() == kWholeBlock)
        return false;
    const std::unique_ptr<CProcObj> trial = Clone();
    trial->StoreValue(value, false, nullptr);
    // Compares the field before and after storing. For example, a value past the top of the range,
    // asked while the field already stands at that top, is limited to the same value and gives
    // true.
    return trial->GetValue(address) == GetValue(address);
}

std::unique_ptr<CDeviceMessage> CProcObj::StoreValue(const CParamValue& value, bool buildMessage, CParamChanges*)
{
    // The base stores nothing; it builds only the whole-block read, and only when a message is
    // wanted.
    if (buildMessage && value.GetAddress().GetParamId() == kWholeBlock)
        return ReadRequest(value.GetAddress());
    return nullptr;
}

const char* CProcObj::MendRead()
{
    // Blocks without ranges, and blocks already within range, are left untouched.
    if (!HoldsRanges() || IsValid())
        return nullptr;
    // Asked before LimitToRange, because that call replaces an unknown code with a known type,
    // after which the answer would be false.
    const bool unknownCode = HoldsUnknownCode();
    LimitToRange();
    return unknownCode ? "bands of a filter type no device knows, made flat and bypassed"
                       : "processing blocks with values out of range, limited to the range";
}

bool CProcObj::IsParamEditable(const CParamAddress&) const
{
    return true;
}
bool CProcObj::IsParamHidden(const CParamAddress&) const
{
    return false;
}
bool CProcObj::IsParamLocked(const CParamAddress&) const
{
    return false;
}
bool CProcObj::IsValid() const
{
    return false;
}

std::unique_ptr<CDeviceMessage> CProcObj::ReadRequest(const CParamAddress& address)
{
    return std::make_unique<CDeviceMessage>(address.GetChannel(), address.GetObjectType(), kWholeBlock, 0, false);
}

std::unique_ptr<CDeviceMessage> CProcObj::Frame(const CParamAddress& address, std::int32_t command,
                                                const std::vector<std::uint8_t>& payload)
{
    auto frame = std::make_unique<CDeviceMessage>(address.GetChannel(), address.GetObjectType(), command,
                                                  std::int32_t(payload.size()), payload.data());
    // Frames for two bands of one channel's filters, or two sources of one output's matrix, share their header and
    // length; each must reach the device, so only a newer frame for the same band and source replaces one queued.
    frame->SetMergeKey(std::int64_t(std::uint32_t(address.GetSubIndex())) << 32 | std::uint32_t(address.GetExtra()));
    return frame;
}

void CProcObj::Report(CParamChanges* changes, const CParamAddress& address, std::int32_t paramId) const
{
    // Without a list, nothing is reported.
    if (changes == nullptr)
        return;
    // Only the parameter id changes. The value is read after the store, so the new content is
    // listed.
    const CParamAddress moved(address.GetDeviceKey(), address.GetChannel(), address.GetObjectType(), paramId,
                              address.GetSubIndex(), address.GetExtra());
    changes->push_back(GetValue(moved));
}
