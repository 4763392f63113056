#pragma once

#include <cstdint>
#include <string>

class CXPArchive;

// UTF-8 text as bytes. Lengths and indices count bytes. It converts to and
// from UTF-16 (char16_t) at the boundaries that need it and carries the
// base64 form used for passwords and module data.
class CUTF8String {
public:
    CUTF8String() = default;
    CUTF8String(const char* text);
    explicit CUTF8String(std::string bytes);
    explicit CUTF8String(const std::u16string& text);

    CUTF8String& operator=(const char* text);
    CUTF8String& operator+=(const CUTF8String& other);

    // Replaces the content with the UTF-8 form of the UTF-16 text; an unpaired
    // surrogate becomes U+FFFD.
    void AssignWide(const std::u16string& text);

    bool IsEmpty() const { return m_bytes.empty(); }
    int32_t GetLength() const { return int32_t(m_bytes.size()); }
    // The byte at index, or a space at or past the end.
    char GetAt(uint32_t index) const;
    std::string GetStdString() const { return m_bytes; }
    const std::string& Bytes() const { return m_bytes; }
    // The last two bytes. Throws std::out_of_range for a shorter string.
    CUTF8String LastTwoChars() const;
    // Invalid UTF-8 sequences become U+FFFD.
    std::u16string ToWide() const;

    bool operator==(const char* text) const;
    bool operator==(const CUTF8String& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const CUTF8String& other) const { return m_bytes != other.m_bytes; }

    // Version 1, int32 byte count, the bytes. A record of another version
    // leaves the string as it was. A count larger than the data left ends
    // the record with the string cleared. Never throws.
    void Serialize(CXPArchive& ar);

    // RFC 4648 base64 of the bytes, padded, no line breaks.
    void ToBase64(CUTF8String& out) const;
    // Decodes up to the first "=" or the first character outside the
    // alphabet; the rest is ignored. A single leftover character gives nothing.
    void FromBase64(CUTF8String& out) const;

private:
    std::string m_bytes;
};
