#pragma once
// Text fields of fixed width in device records and frames: 8-bit text, zero-padded, not always terminated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text of a field: its bytes up to the first zero, or all of them when the field holds no zero. Never reads
// past `size`, whatever a device put there.
std::string ReadFixedText(const std::uint8_t* field, std::size_t size);

// Fills the field with the text cut to size - 1 bytes and zeros after it, so that it is always terminated.
void WriteFixedText(std::uint8_t* field, std::size_t size, std::string_view text);

// The text cut to at most `maxBytes` bytes without splitting a UTF-8 character: a cut that would fall inside one
// drops the whole character. Text that fits comes back unchanged.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

// As WriteFixedText, but the text is cut at a UTF-8 character boundary (to size - 1 bytes at most).
void WriteFixedUtf8(std::uint8_t* field, std::size_t size, std::string_view text);
