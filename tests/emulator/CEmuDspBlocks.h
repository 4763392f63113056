#pragma once
// The processing-block side of an emulated DSP device: a block set (an object frame with a command of 0 or
// above) is acknowledged by echoing the frame back and remembered; a whole-block read (command -1) is answered
// with the block's image, when one was given. Install it with Handler(); safe from any thread.

#include "tests/emulator/CEmulatedDevice.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CEmuDspBlocks {
public:
    CEmuDspBlocks();

    // The image a read of the block at {object index, object type} is answered with.
    void SetImage(int32_t index, int32_t objectType, std::vector<uint8_t> image);
    // Every block set received, in order.
    std::vector<CEmuFrame> Sets() const;

    // A handler for CEmulatedDevice::SetRequestHandler (or Chain); it leaves device-level frames alone.
    CEmulatedDevice::RequestHandler Handler() const;

private:
    struct State {
        std::mutex lock;
        std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> images;
        std::vector<CEmuFrame> sets;
    };
    std::shared_ptr<State> m_state;
};

// The first handler that answers a request wins; none answering leaves it to the device's default answer.
CEmulatedDevice::RequestHandler EmuChainHandlers(std::vector<CEmulatedDevice::RequestHandler> handlers);
