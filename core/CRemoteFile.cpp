/*
 * Holds a wall-controller layout's info, users, pages and logo, and turns it into byte images for
 * a storage device and back. Serialize is the one routine for both directions. Storing writes the
 * version, the info, the user records, each page's kind word and record, then the logo; loading
 * clears the file and reads the same order back. CopyFrom, BuildStoreImage and LoadFromMemory all
 * go through it, so a field added there reaches copies, device images and loads together.
 * GetInfoData answers nothing until PrepareForStore has run, and GetChunk needs a store image
 * first. Page masks keep one bit per user index, and AddUser and RemoveUser keep them in step.
 */
#include "core/CRemoteFile.h"

#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "foundation/archive/CXPArchive.h"

#include <utility>

namespace {
constexpr int32_t kFileVersion = 1;
// Smallest records, for bounding counts before anything is allocated.
constexpr std::size_t kMinUserBytes = 4 + 4 + 4 + 4;
constexpr std::size_t kMinPageKindBytes = 4;
} // namespace

CRemoteFile::CRemoteFile() = default;

CRemoteFile::~CRemoteFile() = default;

// Fields are reset one by one so that m_info.id is kept; assigning a fresh CRemoteFileInfo would
// replace it.
void CRemoteFile::Clear()
{
    m_users.clear();
    m_pages.clear();
    m_storeImage.reset();
    m_infoImage.reset();
    m_logo.Clear();
    m_info.name.clear();
    m_info.storageDevice = CMACAddress();
    m_info.lockCode = 0;
    m_info.imageSize = 0;
}

CUserInfo* CRemoteFile::GetUser(uint32_t index) const
{
    return index < m_users.size() ? m_users[index].get() : nullptr;
}

void CRemoteFile::AddUser(std::unique_ptr<CUserInfo> user)
{
    if (!user)
        return;
    // The new user's index is the old count, so its bit is taken before the push. For example,
    // with 3 users the fourth gets bit 3, and every existing page gains 0x8.
    const uint32_t bit = uint32_t(m_users.size()) % 32;
    m_users.push_back(std::move(user));
    for (auto& page : m_pages)
        page->SetUserMask(page->GetUserMask() | (1u << bit));
}

void CRemoteFile::RemoveUser(uint32_t index)
{
    if (index >= m_users.size())
        return;
    m_users.erase(m_users.begin() + index);
    // Only the low 16 bits are renumbered: no more users than that ever exist, and a user beyond them
    // has no bit to take away.
    constexpr uint32_t kRenumbered = 16;
    // Bits 16 to 31 are copied through unchanged in every case.
    if (index >= kRenumbered)
        return;
    for (auto& page : m_pages) {
        const uint32_t mask = page->GetUserMask();
        // Example: remove index 1 from mask 0b1011 (users 0, 1 and 3). below = 0b1 and above =
        // 0b1011 >> 2 = 0b10. Shifting above left by 1 gives 0b100, so the result is 0b101: user 0
        // stays, and old user 3 is now user 2.
        const uint32_t below = mask & ((1u << index) - 1u);
        const uint32_t above = (mask & 0xFFFFu) >> (index + 1);
        page->SetUserMask((mask & 0xFFFF0000u) | below | ((above << index) & 0xFFFFu));
    }
}

CRemoteFileBasePage* CRemoteFile::GetPage(uint32_t index) const
{
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

void CRemoteFile::AddPage(std::unique_ptr<CRemoteFileBasePage> page)
{
    if (page)
        m_pages.push_back(std::move(page));
}

void CRemoteFile::RemovePage(uint32_t index)
{
    if (index < m_pages.size())
        m_pages.erase(m_pages.begin() + index);
}

void CRemoteFile::SetPageUserAccess(int32_t pageIndex, int32_t userIndex, bool allowed)
{
    // A negative pageIndex becomes a large unsigned value, which GetPage answers with null.
    CRemoteFileBasePage* page = GetPage(uint32_t(pageIndex));
    if (!page)
        return;
    // Taking userIndex modulo 32 keeps the shift below the width of the word.
    const uint32_t bit = 1u << (uint32_t(userIndex) % 32);
    page->SetUserMask(allowed ? (page->GetUserMask() | bit) : (page->GetUserMask() & ~bit));
}

void CRemoteFile::UpdatePages()
{
    for (auto& page : m_pages)
        page->UpdateItems();
}

bool CRemoteFile::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(kFileVersion);
        m_info.Serialize(ar);
        ar.WriteInt(GetUserCount());
        for (auto& user : m_users)
            user->Serialize(ar);
        ar.WriteInt(GetPageCount());
        for (auto& page : m_pages) {
            // The kind word comes before each page record so that loading can pick the class
            // before reading the record.
            ar.WriteInt(page->GetKind());
            page->Serialize(ar);
        }
        m_logo.Serialize(ar);
        return ar.IsGood();
    }
    if (!ar.IsLoading())
        return false;
    // Clearing first keeps loaded users and pages from being appended to the old ones.
    Clear();
    try {
        int32_t version = 0;
        ar.ReadInt(&version);
        if (version != kFileVersion || !m_info.Serialize(ar))
            return false;
        int32_t userCount = 0;
        ar.ReadInt(&userCount);
        // A wall controller knows no more users than that; a larger count is a damaged or foreign file.
        if (userCount > kMaxUsers)
            return false;
        ar.CheckCount(userCount, kMinUserBytes);
        for (int32_t i = 0; i < userCount; ++i) {
            auto user = std::make_unique<CUserInfo>();
            const bool read = user->Serialize(ar);
            // A partly read user is pushed before the failure return, so it stays in the file.
            m_users.push_back(std::move(user));
            if (!read)
                return false;
        }
        int32_t pageCount = 0;
        ar.ReadInt(&pageCount);
        ar.CheckCount(pageCount, kMinPageKindBytes);
        // The loop stops as soon as the archive goes bad, and the logo read that follows then
        // fails too.
        for (int32_t i = 0; i < pageCount && ar.IsGood(); ++i) {
            int32_t kind = 0;
            ar.ReadInt(&kind);
            // No other kind is ever written, and it has no length to skip by.
            if (kind != CRemoteFileBasicPage::kKind)
                continue;
            auto page = std::make_unique<CRemoteFileBasicPage>();
            page->Serialize(ar);
            m_pages.push_back(std::move(page));
        }
        // The logo is read last, matching the storing order.
        m_logo.Serialize(ar);
        return ar.IsGood();
    } catch (...) {
        ar.LogFailedRecord("Remote file");
        return false;
    }
}

void CRemoteFile::CopyFrom(const CRemoteFile& other)
{
    if (&other == this)
        return;
    // Neither image is written by Serialize, so after this Clear the copy has no store or info
    // image.
    Clear();
    CXPArchive out;
    // Storing only reads the other file; the records share one routine for both directions.
    const_cast<CRemoteFile&>(other).Serialize(out);
    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), int32_t(bytes.size()));
    Serialize(in);
}

bool CRemoteFile::BuildStoreImage()
{
    m_storeImage.reset();
    auto image = std::make_unique<CXPArchive>();
    const bool written = Serialize(*image);
    // The image is kept even when Serialize answers false; only the return value tells the caller.
    m_storeImage = std::move(image);
    return written;
}

uint32_t CRemoteFile::GetStoreImageSize() const
{
    return m_storeImage ? m_storeImage->GetPosition() : 0;
}

void CRemoteFile::PrepareForStore(const CMACAddress& device)
{
    m_infoImage.reset();
    BuildStoreImage();
    m_info.storageDevice = device;
    // The size comes from the first build, whose info still held the old device and size.
    m_info.imageSize = int32_t(GetStoreImageSize());
    // Again, so that the stored image carries the updated info; the info
    // record has a fixed length for a given name, so the size is unchanged.
    BuildStoreImage();
    // The info image is built after both store builds, so it carries the new device and image
    // size.
    m_infoImage = std::make_unique<CXPArchive>();
    m_info.Serialize(*m_infoImage);
}

std::vector<char> CRemoteFile::GetChunk(uint32_t index, int32_t& length) const
{
    if (!m_storeImage)
        return {};
    const uint64_t size = GetStoreImageSize();
    // The offset is computed in 64 bits so that index * 1024 cannot wrap. Example: with a
    // 2500-byte image, chunk 2 is offset 2048 and length 452, and chunk 3 (offset 3072) is past
    // the end.
    const uint64_t offset = uint64_t(index) * kChunkBytes;
    if (offset >= size) {
        length = 0;
        return {};
    }
    const uint64_t take = std::min<uint64_t>(kChunkBytes, size - offset);
    length = int32_t(take);
    return m_storeImage->GetData(uint32_t(take), uint32_t(offset));
}

std::vector<char> CRemoteFile::GetInfoData(int32_t& length) const
{
    if (!m_infoImage)
        return {};
    const uint32_t size = m_infoImage->GetPosition();
    length = int32_t(size);
    // GetData copies the whole image from its start.
    return size == 0 ? std::vector<char>() : m_infoImage->GetData(size, 0);
}

bool CRemoteFile::LoadFromMemory(const char* data, int32_t length)
{
    if (!data || length <= 0)
        return false;
    CXPArchive ar(data, length);
    // Reading into a temporary leaves this file untouched on failure; GetRemaining rejects bytes
    // left over after one complete file.
    CRemoteFile loaded;
    if (!loaded.Serialize(ar) || !ar.IsGood() || ar.GetRemaining() != 0)
        return false;
    // Every member, id included, is taken from the loaded file; the old contents are destroyed
    // with loaded.
    SwapContents(loaded);
    return true;
}

void CRemoteFile::SwapContents(CRemoteFile& other)
{
    std::swap(m_info, other.m_info);
    std::swap(m_storeImage, other.m_storeImage);
    std::swap(m_infoImage, other.m_infoImage);
    std::swap(m_users, other.m_users);
    std::swap(m_pages, other.m_pages);
    std::swap(m_logo, other.m_logo);
}
