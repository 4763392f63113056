#pragma once
// Builds expected archive bytes field by field from the documented layouts, so
// tests compare against the format, not against the program's own output.

#include "foundation/archive/CXPArchive.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class GoldenBytes {
public:
    GoldenBytes& Int(int32_t v)
    {
        // Little-endian, written in place after one resize (no array on the stack: a sanitized build gives each
        // its own frame): whole records are built of thousands of these.
        const uint32_t u = uint32_t(v);
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        char* p = m_bytes.data() + at;
        p[0] = char(u);
        p[1] = char(u >> 8);
        p[2] = char(u >> 16);
        p[3] = char(u >> 24);
        return *this;
    }
    GoldenBytes& Byte(uint8_t b)
    {
        m_bytes.push_back(char(b));
        return *this;
    }
    GoldenBytes& Raw(std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            m_bytes.push_back(char(b));
        return *this;
    }
    GoldenBytes& Text(const std::string& s)
    {
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The archive header word every stream starts with.
    GoldenBytes& Header() { return Int(1); }

    // Room for this many bytes in all, for a buffer that is built large.
    GoldenBytes& Reserve(std::size_t total)
    {
        m_bytes.reserve(total);
        return *this;
    }
    std::size_t Size() const { return m_bytes.size(); }

    const std::vector<char>& Get() const { return m_bytes; }
    std::vector<char> Truncated(std::size_t keep) const
    {
        return std::vector<char>(m_bytes.begin(), m_bytes.begin() + std::min(keep, m_bytes.size()));
    }

private:
    std::vector<char> m_bytes;
};

// The bytes an object writes into a fresh memory archive, header included.
template <typename T>
std::vector<char> StoredBytes(T& object)
{
    CXPArchive ar;
    object.Serialize(ar);
    return ar.ReadAll();
}

// Loads an object from bytes through a memory-read archive.
template <typename T>
void LoadFrom(const std::vector<char>& bytes, T& object)
{
    CXPArchive ar(bytes.data(), int32_t(bytes.size()));
    object.Serialize(ar);
}

// A parameter address as its record stores it: version 1, the device's key and the channel, the other words 0.
inline GoldenBytes& AddressRecord(GoldenBytes& g, int32_t key, int32_t channel)
{
    return g.Int(1).Int(key).Int(channel).Int(0).Int(0).Int(0).Int(0);
}
