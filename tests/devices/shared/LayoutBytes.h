#pragma once
// Expected record and frame bytes, written field by field from the documented layouts, so that a test compares
// the program's output with the format rather than with itself. Little-endian words, in the order appended.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class LayoutBytes {
public:
    LayoutBytes& Int(std::int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    LayoutBytes& Byte(std::uint8_t b)
    {
        data.push_back(b);
        return *this;
    }
    LayoutBytes& Raw(std::initializer_list<std::uint8_t> bytes)
    {
        data.insert(data.end(), bytes);
        return *this;
    }
    LayoutBytes& Raw(const std::vector<std::uint8_t>& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A fixed field: the text, then zeros up to its size (a longer text is cut at the size).
    LayoutBytes& Field(const std::string& text, std::size_t size)
    {
        std::vector<std::uint8_t> field(size, 0);
        std::copy_n(text.begin(), std::min(text.size(), size), field.begin());
        return Raw(field);
    }
    LayoutBytes& Zeros(std::size_t n) { return Field("", n); }
    LayoutBytes& Mac(const std::vector<std::uint8_t>& six) { return Raw(six); }
    // Archive forms: a string as its byte count and bytes; a MAC, colour or address as version 1 and its bytes.
    LayoutBytes& Str(const std::string& s)
    {
        Int(std::int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    LayoutBytes& Versioned(const std::vector<std::uint8_t>& bytes) { return Int(1).Raw(bytes); }

    std::vector<std::uint8_t> data;
};
