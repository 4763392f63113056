#pragma once
// Byte layouts written out from the documented tables, field by field, for the H8Q tests to compare with what the
// program builds; and one sample pane of each kind with distinct values in every field.

#include "devices/wall/CH8QPanes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace h8q_test {

class Bytes {
public:
    Bytes& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& Byte(std::uint8_t b)
    {
        data.push_back(b);
        return *this;
    }
    Bytes& Raw(const std::vector<std::uint8_t>& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A fixed field: the text, then zeros up to its size.
    Bytes& Field(const std::string& text, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            data.push_back(i < text.size() ? std::uint8_t(text[i]) : 0);
        return *this;
    }
    Bytes& Zeros(std::size_t n) { return Field("", n); }
    Bytes& Mac(const std::vector<std::uint8_t>& six) { return Raw(six); }
    // Archive forms: a string as its length and bytes; a MAC, colour or address as version 1 and its bytes.
    Bytes& Str(const std::string& s)
    {
        Int(std::int32_t(s.size()));
        for (char c : s)
            data.push_back(std::uint8_t(c));
        return *this;
    }
    Bytes& Versioned(const std::vector<std::uint8_t>& bytes) { return Int(1).Raw(bytes); }

    std::vector<std::uint8_t> data;
};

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
