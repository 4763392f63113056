#pragma once
// Cutting a device's byte stream into frames, shared by the TCP connection, the bridge connection and the fuzz
// target: no socket, no device, no lock; just bytes in and frames out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDeviceMessage;

// Whether a received header can be one of the device's frames: the payload length is at most the largest payload,
// and the object index is the device itself (-1), the unrouted index (-2) or one of the device's objects, i.e.
// below `objectIndexLimit` (a limit of 0 or less admits no object frame).
bool IsFrameHeaderValid(int32_t index, int32_t length, int32_t objectIndexLimit);

struct CFrameCut {
    // The whole frames at the front of the bytes, in order.
    std::vector<std::unique_ptr<CDeviceMessage>> frames;
    // Bytes taken by those frames; what follows is the start of a frame cut at the end of the bytes.
    size_t consumed = 0;
    // A header that cannot be the device's was found behind the frames: nothing after it can be framed again.
    bool broken = false;
};

// Cuts every whole frame from the front of bytes[0, size). Never reads past `size`; allocates no more than the
// frames it returns.
CFrameCut CutFrames(const uint8_t* bytes, size_t size, int32_t objectIndexLimit);
