/*
 * Checks the SHA-256 hasher against published digests, then checks that the incremental path
 * (Update calls followed by GetHexDigest) agrees with the one-shot HexDigestOf however a message
 * is split. The last test shows that taking a digest leaves the running state open for more input,
 * and that Init returns it to the empty-message state.
 */
#include "foundation/types/CSHA256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// FIPS 180-4 example messages and the digests published with them.
TEST(CSHA256, MatchesThePublishedTestVectors)
{
    const struct {
        std::string message;
        const char* digest;
    } vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        // Only the first 20 characters go into the trace, so a failure on the million-byte message
        // does not print the whole input.
        SCOPED_TRACE(v.message.substr(0, 20));
        EXPECT_EQ(CSHA256::HexDigestOf(v.message), v.digest);
    }
}

// Deterministic bytes (i*7+3) mod 256, e.g. 3, 10, 17; since 7 is odd, no value repeats within 256
// bytes.
std::string Pattern(size_t length)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes += char((i * 7 + 3) & 0xFF);
    return bytes;
}

// Lengths around the one- and two-block padding boundary, fed whole and cut
// at every point: both must agree.
TEST(CSHA256, GivesTheSameDigestHoweverTheMessageIsCut)
{
    // 55 is the longest message whose padding still fits one 64-byte block; 56 forces a second
    // block, and 64 and 128 are exact block ends.
    for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 127u, 128u, 129u}) {
        const std::string message = Pattern(length);
        const std::string whole = CSHA256::HexDigestOf(message);
        // cut runs up to length inclusive, so both an empty first Update and an empty second
        // Update are tried.
        for (size_t cut = 0; cut <= length; ++cut) {
            SCOPED_TRACE(testing::Message() << "length " << length << " cut " << cut);
            CSHA256 hash;
            hash.Update(message.data(), uint32_t(cut));
            hash.Update(message.data() + cut, uint32_t(length - cut));
            ASSERT_EQ(hash.GetHexDigest(), whole);
        }
    }
    // Byte by byte as well.
    const std::string message = Pattern(200);
    CSHA256 hash;
    for (char c : message)
        hash.Update(&c, 1);
    EXPECT_EQ(hash.GetHexDigest(), CSHA256::HexDigestOf(message));
}

TEST(CSHA256, ADigestDoesNotEndTheMessage)
{
    CSHA256 hash;
    hash.Update("ab", 2);
    const std::string first = hash.GetHexDigest();
    EXPECT_EQ(hash.GetHexDigest(), first);
    EXPECT_EQ(first, CSHA256::HexDigestOf("ab"));
    // Appending after a digest continues the same message, so this must equal the digest of "abc".
    hash.Update("c", 1);
    EXPECT_EQ(hash.GetHexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    hash.Init();
    EXPECT_EQ(hash.GetHexDigest(), CSHA256::HexDigestOf(""));
}

} // namespace
