// Hands arbitrary bytes to discovery as a received datagram: the reader must take a frame only from the bytes
// that arrived, and the registry must turn whatever reply it gets into a device of a known model or into nothing,
// never crash, hang or read past the payload.

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CDiscoveryInbox.h"
#include "core/CCore.h"
#include "tests/fuzz/FuzzPlatform.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace DiscoveryDatagramFuzz {

namespace {

CCore* g_core = nullptr;

} // namespace

int Initialize(int* argc, char*** argv)
{
    StartFuzzPlatform(argc, argv);
    // The families without their views: a device made from a reply has no panel to build and tear down, which
    // would cost far more than the reading that is fuzzed here.
    RegisterDeviceFamilies();
    static CCore& core = *new CCore;
    g_core = &core;
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096 + 64)
        return 0;
    // An odd first byte takes the rest as the payload of a well-formed information reply of a known model, so that
    // random input also reaches the registry and the family's reading of the record; else the bytes are the
    // datagram as it arrived.
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= 2 && (data[0] & 1) != 0) {
        static constexpr int32_t kModels[] = {201, 203, 301, 319, 401, 405, 501, 502};
        std::vector<uint8_t> payload(data + 2, data + size);
        if (payload.size() < 4)
            payload.resize(4);
        boost::endian::store_little_s32(payload.data(), kModels[data[1] % std::size(kModels)]);
        const CDeviceMessage reply(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, int32_t(payload.size()), payload.data());
        bytes.assign(reply.GetData(), reply.GetData() + reply.GetSize());
    }
    size = bytes.size();
    // A copy of exactly the bytes that arrived, so that the sanitizer sees any read beyond them.
    const std::unique_ptr<uint8_t[]> datagram(new uint8_t[size == 0 ? 1 : size]);
    std::copy(bytes.begin(), bytes.end(), datagram.get());
    std::unique_ptr<CDeviceMessage> message = ReadDiscoveryDatagram(datagram.get(), size);
    if (!message)
        return 0;
    if (size_t(CDeviceMessage::HEADER_SIZE) + size_t(message->GetLength()) > size)
        std::abort(); // a frame longer than the datagram
    std::unique_ptr<CDevice> device = g_core->CreateDeviceFromReply(*message, "127.0.0.9", "127.0.0.1", nullptr);
    if (device && !CCore::IsKnownModelCode(device->GetType()))
        std::abort();
    return 0;
}

} // namespace DiscoveryDatagramFuzz
