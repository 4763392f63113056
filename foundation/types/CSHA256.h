#pragma once

#include <cstdint>
#include <memory>
#include <string>

// SHA-256 (FIPS 180-4) of a message fed in pieces, digest as 64 lower-case
// hexadecimal digits. The compression itself is the system's libcrypto.
// Not thread-safe: one hash, one thread.
class CSHA256 {
public:
    // Ready for a new message; Init is only needed to start over.
    CSHA256();
    ~CSHA256();

    CSHA256(const CSHA256&) = delete;
    CSHA256& operator=(const CSHA256&) = delete;

    // Forgets every byte given so far.
    void Init();
    // Appends bytes to the message.
    void Update(const char* data, uint32_t length);
    void Update(const std::string& bytes) { Update(bytes.data(), uint32_t(bytes.size())); }
    // The digest of every byte given so far. Does not end the message: more
    // Update calls may follow and the next digest covers them too.
    std::string GetHexDigest() const;

    // The digest of one whole message.
    static std::string HexDigestOf(const std::string& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
