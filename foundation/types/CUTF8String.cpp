/*
 * Holds UTF-8 text as raw bytes and converts it to UTF-16, to and from base64, and to and from an
 * archive record. The UTF-16 conversions put U+FFFD in place of bad sequences and unpaired
 * surrogates rather than failing. Serialize catches every archive exception and logs it.
 */
#include "foundation/types/CUTF8String.h"

#include "foundation/archive/CXPArchive.h"

#include <boost/locale/utf.hpp>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char32_t kReplacement = 0xFFFD;

// Maps one base64 character to its 6-bit value, or to -1 for '=' and anything outside the
// alphabet, which FromBase64 treats as the end of the text.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

// A null pointer gives an empty string, since building a std::string from null is undefined
// behaviour.
CUTF8String::CUTF8String(const char* text) : m_bytes(text ? text : "") {}

CUTF8String::CUTF8String(std::string bytes) : m_bytes(std::move(bytes)) {}

CUTF8String::CUTF8String(const std::u16string& text)
{
    AssignWide(text);
}

CUTF8String& CUTF8String::operator=(const char* text)
{
    // A pointer into our own bytes must survive the assignment.
    std::string copy(text ? text : "");
    m_bytes = std::move(copy);
    return *this;
}

CUTF8String& CUTF8String::operator+=(const CUTF8String& other)
{
    m_bytes += other.m_bytes;
    return *this;
}

void CUTF8String::AssignWide(const std::u16string& text)
{
    using Utf8 = boost::locale::utf::utf_traits<char>;
    std::string out;
    // One byte per UTF-16 unit is only a lower bound; characters above U+007F need more.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and both units
            // are consumed.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement; // an unpaired surrogate
        }
        Utf8::encode(cp, std::back_inserter(out));
    }
    m_bytes = std::move(out);
}

std::u16string CUTF8String::ToWide() const
{
    using Utf16 = boost::locale::utf::utf_traits<char16_t>;
    using Utf8 = boost::locale::utf::utf_traits<char>;
    std::u16string out;
    out.reserve(m_bytes.size());
    auto it = m_bytes.begin();
    while (it != m_bytes.end()) {
        const auto start = it;
        // decode moves it past the bytes it used.
        char32_t cp = Utf8::decode(it, m_bytes.end());
        if (cp == boost::locale::utf::illegal || cp == boost::locale::utf::incomplete) {
            cp = kReplacement;
            if (it == start)
                ++it; // always move on, one byte at a time through garbage
        }
        Utf16::encode(cp, std::back_inserter(out));
    }
    return out;
}

char CUTF8String::GetAt(uint32_t index) const
{
    // Past the end gives a space, so callers can index without checking the length.
    return index < m_bytes.size() ? m_bytes[index] : ' ';
}

CUTF8String CUTF8String::LastTwoChars() const
{
    if (m_bytes.size() < 2)
        throw std::out_of_range("LastTwoChars needs two bytes");
    return CUTF8String(m_bytes.substr(m_bytes.size() - 2));
}

bool CUTF8String::operator==(const char* text) const
{
    // A null pointer compares unequal to every string, even an empty one.
    return text && m_bytes == text;
}

void CUTF8String::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            // The count is the byte length, not the number of characters.
            ar.WriteInt(GetLength());
            ar.WriteBytes(m_bytes.data(), m_bytes.size());
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            // The string is cleared only after the version matches, so a record of another version
            // keeps the old content.
            m_bytes.clear();
            int32_t count = 0;
            ar.ReadInt(&count);
            ar.CheckCount(count);
            m_bytes.resize(std::size_t(count));
            // Shrinks to the byte count ReadBytes returns: a count of 5 with 3 bytes read leaves a
            // 3-byte string.
            m_bytes.resize(ar.ReadBytes(m_bytes.data(), m_bytes.size()));
        }
    } catch (...) {
        ar.LogFailedRecord("Text");
        // The record ends here.
    }
}

void CUTF8String::ToBase64(CUTF8String& out) const
{
    std::string text;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    text.reserve((m_bytes.size() + 2) / 3 * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const std::size_t n = m_bytes.size();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes make 24 bits, which split into four 6-bit indices, high bits first.
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += kBase64Alphabet[(group >> 6) & 0x3F];
        text += kBase64Alphabet[group & 0x3F];
    }
    if (n - i == 1) {
        // One leftover byte "M" gives 0x4D0000, which gives indices 19 and 16, so the output is
        // "TQ==".
        const uint32_t group = uint32_t(bytes[i]) << 16;
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += "==";
    } else if (n - i == 2) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        text += kBase64Alphabet[(group >> 18) & 0x3F];
        text += kBase64Alphabet[(group >> 12) & 0x3F];
        text += kBase64Alphabet[(group >> 6) & 0x3F];
        text += '=';
    }
    out.m_bytes = std::move(text);
}

void CUTF8String::FromBase64(CUTF8String& out) const
{
    std::string bytes;
    bytes.reserve(m_bytes.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int filled = 0;
    for (char c : m_bytes) {
        const int value = Base64Value(c);
        if (value < 0)
            break; // "=" or anything outside the alphabet ends the text
        group = (group << 6) | uint32_t(value);
        // Every fourth character completes 24 bits and yields three bytes.
        if (++filled == 4) {
            bytes += char(group >> 16);
            bytes += char(group >> 8);
            bytes += char(group);
            group = 0;
            filled = 0;
        }
    }
    // Two characters carry 12 bits, and the top 8 form a byte: "TQ" gives 0x4D0, and 0x4D0 >> 4 =
    // 0x4D. A single leftover character carries only 6 bits, makes no byte and is dropped.
    if (filled == 2) {
        bytes += char(group >> 4);
    } else if (filled == 3) {
        // Three characters carry 18 bits: two bytes, plus 2 spare low bits that are shifted off.
        bytes += char(group >> 10);
        bytes += char(group >> 2);
    }
    out.m_bytes = std::move(bytes);
}
