#pragma once
// Byte layouts written out from the documented tables, field by field, for the H8Q tests to compare with what the
// program builds; and one sample pane of each kind with distinct values in every field.

#include "devices/wall/CH8QPanes.h"
#include "tests/devices/shared/LayoutBytes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace h8q_test {

using Bytes = LayoutBytes;

inline const std::vector<std::uint8_t> kMacA = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
inline const std::vector<std::uint8_t> kMacB = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};

inline CMACAddress Mac(const std::vector<std::uint8_t>& six)
{
    return CMACAddress(six.data());
}

inline CItemTarget Target(const std::vector<std::uint8_t>& mac, std::int32_t base, std::int32_t key)
{
    CItemTarget t;
    t.mac = Mac(mac);
    t.modelCode = 300 + base;
    t.pointKind = base % 2 == 0 ? 1 : 12;
    t.channel = base + 1;
    t.secondIndex = base + 2;
    t.state = base % 2;
    t.deviceKey = key;
    return t;
}

// One pane of the kind, named and coloured, every list with distinct entries.
std::unique_ptr<CRemoteControlItemData> SamplePane(std::int32_t kind);

} // namespace h8q_test
