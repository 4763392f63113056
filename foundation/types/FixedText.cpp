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
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
}
