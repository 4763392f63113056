#pragma once
// What a family's device has waiting to send, read as the wire carries it, for the model tests of every family.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace family_test {

inline std::int32_t Int(const std::uint8_t* at)
{
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}

// One waiting message as the wire carries it.
struct Sent {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;

    std::int32_t Word(std::size_t at) const { return at + 4 <= payload.size() ? Int(payload.data() + at) : 0; }
};

inline std::vector<Sent> Queue(const CDevice& device)
{
    std::vector<Sent> out;
    for (const auto& message : device.GetQueue())
        out.push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                       std::vector<std::uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength())});
    return out;
}

inline std::vector<std::int32_t> Commands(const CDevice& device)
{
    std::vector<std::int32_t> out;
    for (const Sent& sent : Queue(device))
        out.push_back(sent.command);
    return out;
}

inline void ClearQueue(CDevice& device)
{
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

} // namespace family_test
