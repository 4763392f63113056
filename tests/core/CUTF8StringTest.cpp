/*
 * Tests CUTF8String's Base64 encoding and decoding against RFC vectors, every byte value and
 * malformed input. It then tests conversion to and from UTF-16, including surrogate pairs and
 * replacement of invalid sequences, along with the small accessors and operators. Encode and
 * Decode wrap the output-parameter Base64 calls, so each case is a single comparison.
 */
#include "foundation/types/CUTF8String.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::string Encode(const std::string& bytes)
{
    CUTF8String out;
    CUTF8String(bytes).ToBase64(out);
    return out.GetStdString();
}

std::string Decode(const std::string& text)
{
    // The output starts non-empty to show that FromBase64 replaces its target: an empty input must
    // decode to an empty string, not to this text.
    CUTF8String out("not cleared");
    CUTF8String(text).FromBase64(out);
    return out.GetStdString();
}

// RFC 4648 section 10 test vectors.
TEST(Base64, MatchesTheRfcTestVectors)
{
    const struct {
        const char* plain;
        const char* encoded;
    } vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(Encode(v.plain), v.encoded);
        EXPECT_EQ(Decode(v.encoded), v.plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAndEveryTailLength)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // Lengths 0 to 256 cover every remainder mod 3, so all three padding forms are round-tripped
    // many times.
    for (std::size_t n = 0; n <= all.size(); n += 1) {
        const std::string part = all.substr(0, n);
        const std::string encoded = Encode(part);
        ASSERT_EQ(encoded.size() % 4, 0u);
        ASSERT_EQ(Decode(encoded), part) << "length " << n;
    }
}

// Decoding stops at the first "=" or character outside the alphabet and
// raises nothing; what came before is kept.
TEST(Base64, InvalidInputStopsDecodingCleanly)
{
    // Each Base64 character carries 6 bits: "Y" alone makes no full byte, "YW" (12 bits) makes one
    // and "YWI" (18 bits) makes two.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"YWJj\nZGVm", "abc"},
        {"YWJj ZGVm", "abc"},
        {"=YWJj", ""},
        {"", ""},
        {"Y", ""},        // a single leftover character gives nothing
        {"YWJjZ", "abc"}, // nor after a complete group
        {"YW", "a"},
        {"YWI", "ab"},
        {"YW*Jj", "a"},
        {"\xC3\xA4YWJj", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode(c.text), c.decoded);
    }
}

TEST(CUTF8String, LengthCountsBytesAndToWideGivesOneCharacter)
{
    const CUTF8String euro("\xE2\x82\xAC");
    EXPECT_EQ(euro.GetLength(), 3);
    EXPECT_EQ(euro.ToWide(), std::u16string(u"\u20AC"));

    // A four-byte sequence becomes two UTF-16 units.
    const CUTF8String clef("\xF0\x9D\x84\x9E"); // outside the BMP: a surrogate pair
    EXPECT_EQ(clef.ToWide(), std::u16string(u"\U0001D11E"));
}

TEST(CUTF8String, WideRoundTripAndInvalidSequencesBecomeReplacement)
{
    const std::u16string text = u"Gr\u00FC\u00DFe \U0001F50A";
    CUTF8String s;
    s.AssignWide(text);
    EXPECT_EQ(s.ToWide(), text);
    EXPECT_EQ(CUTF8String(text).GetStdString(), "Gr\xC3\xBC\xC3\x9F"
                                                "e \xF0\x9F\x94\x8A");

    // The literal is split because "\xFFb" would be read as one hex escape; the bad byte becomes
    // U+FFFD and its neighbours survive.
    EXPECT_EQ(CUTF8String("a\xFF"
                          "b")
                  .ToWide(),
              std::u16string(u"a\uFFFDb"));
    EXPECT_EQ(CUTF8String("\xE2\x82").ToWide().front(), u'\uFFFD');

    std::u16string lone;
    // A high surrogate with no low one after it is written as the three-byte encoding of U+FFFD.
    lone += char16_t(0xD800);
    lone += u'x';
    EXPECT_EQ(CUTF8String(lone).GetStdString(), "\xEF\xBF\xBDx");
}

TEST(CUTF8String, GetAtAnswersASpaceAtAndPastTheEnd)
{
    const CUTF8String s("dB");
    EXPECT_EQ(s.GetAt(0), 'd');
    EXPECT_EQ(s.GetAt(1), 'B');
    // Indices at or past the end answer a space instead of failing.
    EXPECT_EQ(s.GetAt(2), ' ');
    EXPECT_EQ(s.GetAt(1000), ' ');
}

TEST(CUTF8String, LastTwoCharsNeedsTwoBytes)
{
    EXPECT_EQ(CUTF8String("-6dB").LastTwoChars(), "dB");
    EXPECT_EQ(CUTF8String("Hz").LastTwoChars(), "Hz");
    // One byte is too few, and the call raises std::out_of_range.
    EXPECT_THROW(CUTF8String("z").LastTwoChars(), std::out_of_range);
}

TEST(CUTF8String, ComparisonAssignmentAndAppend)
{
    CUTF8String s("abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_FALSE(s == "ab");
    EXPECT_TRUE(s != CUTF8String("abd"));
    EXPECT_FALSE(s != CUTF8String("abc"));
    s += CUTF8String("def");
    EXPECT_EQ(s.GetStdString(), "abcdef");
    // Assigns from a pointer into the string's own bytes.
    s = s.Bytes().c_str(); // assigning its own text changes nothing
    EXPECT_EQ(s.GetStdString(), "abcdef");
    s = "";
    EXPECT_TRUE(s.IsEmpty());
}

} // namespace
