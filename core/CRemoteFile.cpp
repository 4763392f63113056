#include "core/CRemoteFile.h"

#include "core/CRemoteFileBasePage.h"

CRemoteFile::CRemoteFile() = default;

CRemoteFile::~CRemoteFile() = default;

void CRemoteFile::AddPage(std::unique_ptr<CRemoteFileBasePage> page)
{
    if (page)
        m_pages.push_back(std::move(page));
}

CRemoteFileBasePage* CRemoteFile::GetPage(uint32_t index) const
{
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

void CRemoteFile::Clear()
{
    m_pages.clear();
}
