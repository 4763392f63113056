#pragma once

#include "core/CImageFileData.h"
#include "core/CRemoteFileInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMACAddress;
class CRemoteFileBasePage;
class CUserInfo;
class CXPArchive;

// A wall-controller layout kept on a storage device: its info, users, pages
// and logo, and the two images that carry it to the device in chunks.
// User interface thread only, except a storage device's own copy, which its
// network handlers read while chunks are requested.
class CRemoteFile {
public:
    static constexpr uint32_t kChunkBytes = 1024;
    static constexpr int32_t kMaxUsers = 10;

    CRemoteFile();
    virtual ~CRemoteFile();

    CRemoteFile(const CRemoteFile&) = delete;
    CRemoteFile& operator=(const CRemoteFile&) = delete;

    CRemoteFileInfo& GetInfo() { return m_info; }
    const CRemoteFileInfo& GetInfo() const { return m_info; }
    CImageFileData& GetLogo() { return m_logo; }
    const CImageFileData& GetLogo() const { return m_logo; }

    // Deletes users, pages, both images and the logo and empties the info;
    // the id stays, so the file is still the same file.
    void Clear();
    bool IsEmpty() const { return m_users.empty() && m_pages.empty(); }

    int32_t GetUserCount() const { return int32_t(m_users.size()); }
    // Null when the index is not below the count.
    CUserInfo* GetUser(uint32_t index) const;
    // Appends and lets every page show to the new user. Does not check the
    // user limit; the caller refuses an eleventh user with its own message.
    void AddUser(std::unique_ptr<CUserInfo> user);
    // Removes the user and renumbers the pages' masks so that bit n stays
    // with user n. Does nothing for an index out of range.
    void RemoveUser(uint32_t index);

    int32_t GetPageCount() const { return int32_t(m_pages.size()); }
    // Null when the index is not below the page count.
    CRemoteFileBasePage* GetPage(uint32_t index) const;
    // Takes ownership and appends; the mask is the caller's.
    void AddPage(std::unique_ptr<CRemoteFileBasePage> page);
    // Does nothing for an index out of range.
    void RemovePage(uint32_t index);
    // The caller passes a valid page index.
    void SetPageUserAccess(int32_t pageIndex, int32_t userIndex, bool allowed);
    // Lets every page refresh its items after a file came from a device.
    void UpdatePages();

    // The whole file. Loading clears first and answers false on a version
    // other than 1 or an incomplete record, keeping what was read; callers
    // that must not lose the open file use LoadFromMemory instead.
    bool Serialize(CXPArchive& ar);
    // A deep copy through the archive form, id included; nothing on itself.
    void CopyFrom(const CRemoteFile& other);

    // Serializes the whole file into a new store image.
    bool BuildStoreImage();
    // Bytes of the store image, archive header included; 0 without one.
    uint32_t GetStoreImageSize() const;
    // Records the device and the image size in the info and builds the store
    // and info images that are sent to it.
    void PrepareForStore(const CMACAddress& device);
    // Chunk index of the store image, at most kChunkBytes. Empty, length 0,
    // past the end; empty, length untouched, without a store image.
    std::vector<char> GetChunk(uint32_t index, int32_t& length) const;
    // A copy of the info image; empty, length untouched, without one.
    std::vector<char> GetInfoData(int32_t& length) const;

    // Reads a whole file from a store image. All or nothing: bytes that do
    // not hold one complete file answer false and leave this file unchanged.
    bool LoadFromMemory(const char* data, int32_t length);

private:
    void SwapContents(CRemoteFile& other);

    CRemoteFileInfo m_info;
    std::unique_ptr<CXPArchive> m_storeImage;
    std::unique_ptr<CXPArchive> m_infoImage;
    std::vector<std::unique_ptr<CUserInfo>> m_users;
    std::vector<std::unique_ptr<CRemoteFileBasePage>> m_pages;
    CImageFileData m_logo;
};
