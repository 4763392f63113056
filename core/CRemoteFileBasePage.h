#pragma once

#include "foundation/types/CUUID.h"

#include <cstdint>
#include <string>

class CParamAddress;
class CParamValue;
class CXPArchive;

// One page of a wall-controller layout: a name, an id and the users who may
// see it. Page kinds derive from it; the basic page is the only one written.
class CRemoteFileBasePage {
public:
    CRemoteFileBasePage();
    virtual ~CRemoteFileBasePage() = default;

    CRemoteFileBasePage(const CRemoteFileBasePage&) = delete;
    CRemoteFileBasePage& operator=(const CRemoteFileBasePage&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const CUUID& GetId() const { return m_id; }
    // Bit n set: user n of the file may see the page.
    uint32_t GetUserMask() const { return m_userMask; }
    void SetUserMask(uint32_t mask) { m_userMask = mask; }

    // The page record: version 1, name, id, user mask. Kinds add their part
    // after it. False on another version or an incomplete record; never throws.
    virtual bool Serialize(CXPArchive& ar);
    virtual int32_t GetKind() const = 0;
    // Lets every item refresh after a file was loaded from a device.
    virtual void UpdateItems() {}
    // The page-level values behind the page-value system property.
    virtual void SetPageValue(int32_t param, const CParamValue& value) = 0;
    virtual void GetPageValue(CParamValue& out, int32_t param, const CParamAddress& address) = 0;
    // Empty when the index is out of range.
    virtual void GetItemName(std::string& out, unsigned index) const = 0;
    // Does nothing when the index is out of range.
    virtual void SetItemName(unsigned index, const std::string& name) = 0;
    virtual int32_t GetItemCount() const = 0;

private:
    std::string m_name;
    CUUID m_id;
    uint32_t m_userMask = 0;
};
