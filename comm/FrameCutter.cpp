/*
 * Validates frame headers and cuts whole frames off the front of a byte buffer. Each loop turn
 * reads four little-endian header words, stops at a bad header or an incomplete frame, and
 * otherwise moves the frame into a new message.
 */
#include "comm/FrameCutter.h"

#include "comm/CDeviceMessage.h"

#include <boost/endian/conversion.hpp>

bool IsFrameHeaderValid(int32_t index, int32_t length, int32_t objectIndexLimit)
{
    // Cast to unsigned, a negative length becomes huge, so -1 (4294967295) fails the same
    // comparison.
    if (uint32_t(length) > uint32_t(CDeviceMessage::MAX_PAYLOAD))
        return false;
    if (index == DEVICE_OBJECT_INDEX || index == UNROUTED_OBJECT_INDEX)
        return true;
    // The unsigned cast also rejects every negative index other than -1 and -2.
    return objectIndexLimit > 0 && uint32_t(index) < uint32_t(objectIndexLimit);
}

CFrameCut CutFrames(const uint8_t* bytes, size_t size, int32_t objectIndexLimit)
{
    constexpr size_t header = size_t(CDeviceMessage::HEADER_SIZE);
    CFrameCut cut;
    while (bytes != nullptr && size - cut.consumed >= header) {
        const uint8_t* frame = bytes + cut.consumed;
        const int32_t index = boost::endian::load_little_s32(frame);
        const int32_t subIndex = boost::endian::load_little_s32(frame + 4);
        const int32_t command = boost::endian::load_little_s32(frame + 8);
        const int32_t length = boost::endian::load_little_s32(frame + 12);
        if (!IsFrameHeaderValid(index, length, objectIndexLimit)) {
            cut.broken = true;
            break;
        }
        // A partial frame ends the cut without marking it broken.
        if (size - cut.consumed - header < size_t(length))
            break; // the rest of this frame comes with the next read
        cut.frames.push_back(std::make_unique<CDeviceMessage>(index, subIndex, command, length, frame + header));
        cut.consumed += header + size_t(length);
    }
    return cut;
}
