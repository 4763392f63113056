/*
 * Answers object frames for an emulated DSP device from a state shared by this object and every
 * handler it hands out, so a test can add images and read the record while the device runs. Reads
 * are looked up by index and sub-index; any other command is recorded and echoed.
 */
#include "tests/emulator/CEmuDspBlocks.h"

CEmuDspBlocks::CEmuDspBlocks() : m_state(std::make_shared<State>()) {}

void CEmuDspBlocks::SetImage(int32_t index, int32_t objectType, std::vector<uint8_t> image)
{
    std::lock_guard guard(m_state->lock);
    m_state->images[{index, objectType}] = std::move(image);
}

std::vector<CEmuFrame> CEmuDspBlocks::Sets() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->sets;
}

CEmulatedDevice::RequestHandler CEmuDspBlocks::Handler() const
{
    // The handler holds the state by shared pointer, so it stays valid after this object is gone.
    return [state = m_state](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        if (request.index < 0)
            return std::nullopt;
        std::lock_guard guard(state->lock);
        if (request.command == -1) {
            const auto image = state->images.find({request.index, request.subIndex});
            if (image == state->images.end())
                return std::nullopt;
            return std::vector<CEmuFrame>{{request.index, request.subIndex, -1, image->second}};
        }
        state->sets.push_back(request);
        return std::vector<CEmuFrame>{request};
    };
}

CEmulatedDevice::RequestHandler EmuChainHandlers(std::vector<CEmulatedDevice::RequestHandler> handlers)
{
    return [handlers = std::move(handlers)](const CEmuFrame& request) -> std::optional<std::vector<CEmuFrame>> {
        for (const auto& handler : handlers)
            if (auto answer = handler(request))
                return answer;
        return std::nullopt;
    };
}
