#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CRemoteFileBasePage;

// A wall-controller layout kept on a storage device: its pages in order.
class CRemoteFile
{
public:
    CRemoteFile();
    virtual ~CRemoteFile();

    CRemoteFile(const CRemoteFile&) = delete;
    CRemoteFile& operator=(const CRemoteFile&) = delete;

    // Takes ownership and appends.
    void AddPage(std::unique_ptr<CRemoteFileBasePage> page);
    uint32_t GetPageCount() const { return uint32_t(m_pages.size()); }
    // Null when the index is not below the page count.
    CRemoteFileBasePage* GetPage(uint32_t index) const;
    // Deletes every page.
    void Clear();

private:
    std::vector<std::unique_ptr<CRemoteFileBasePage>> m_pages;
};
