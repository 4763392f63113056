#include "foundation/types/CSHA256.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

struct CSHA256::Impl {
    EVP_MD_CTX* context = nullptr;
};

namespace {

// EVP fails only when memory runs out or the library is broken; a hash that
// silently skipped bytes would accept damaged modules, so that is fatal here.
void Check(int ok, const char* what)
{
    if (ok != 1)
        throw std::runtime_error(std::string("SHA-256: ") + what + " failed");
}

} // namespace

CSHA256::CSHA256() : m_impl(std::make_unique<Impl>())
{
    m_impl->context = EVP_MD_CTX_new();
    if (!m_impl->context)
        throw std::bad_alloc();
    Init();
}

CSHA256::~CSHA256()
{
    EVP_MD_CTX_free(m_impl->context);
}

void CSHA256::Init()
{
    Check(EVP_DigestInit_ex(m_impl->context, EVP_sha256(), nullptr), "init");
}

void CSHA256::Update(const char* data, uint32_t length)
{
    if (length > 0)
        Check(EVP_DigestUpdate(m_impl->context, data, length), "update");
}

std::string CSHA256::GetHexDigest() const
{
    // Finishing a copy keeps this message open for more bytes.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    if (!copy)
        throw std::bad_alloc();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const int ok = EVP_MD_CTX_copy_ex(copy, m_impl->context) == 1 && EVP_DigestFinal_ex(copy, digest, &size) == 1;
    EVP_MD_CTX_free(copy);
    Check(ok ? 1 : 0, "final");

    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}

std::string CSHA256::HexDigestOf(const std::string& bytes)
{
    CSHA256 hash;
    hash.Update(bytes);
    return hash.GetHexDigest();
}
