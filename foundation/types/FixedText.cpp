/*
 * Reads and writes zero-padded text fields of fixed size, cutting text to fit and, for UTF-8,
 * moving the cut back to a character boundary.
 */
#include "foundation/types/FixedText.h"

#include <algorithm>
#include <cstring>

std::string ReadFixedText(const std::uint8_t* field, std::size_t size)
{
    const std::uint8_t* end = std::find(field, field + size, std::uint8_t(0));
    return std::string(reinterpret_cast<const char*>(field), std::size_t(end - field));
}

void WriteFixedText(std::uint8_t* field, std::size_t size, std::string_view text)
{
    if (size == 0)
        return;
    std::memset(field, 0, size);
    // One byte is held back so that the field always ends in a zero.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // "aé" is 61 C3 A9; with maxBytes 2, text[2] is A9, a continuation byte, so the cut moves back
    // to 1 and the result is "a".
    std::size_t end = maxBytes;
    // A continuation byte at the cut means the character started before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void WriteFixedUtf8(std::uint8_t* field, std::size_t size, std::string_view text)
{
    if (size == 0)
        return;
    WriteFixedText(field, size, CutUtf8(text, size - 1));
}
