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
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(char(uint32_t(v) >> (8 * i)));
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
