#pragma once

#include <cstdint>
#include <string>

// One page of a wall-controller layout: a name and the users who may see it.
// Page kinds derive from it.
class CRemoteFileBasePage
{
public:
    virtual ~CRemoteFileBasePage() = default;

    virtual int32_t GetKind() const = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Bit n set: user n of the file may see the page.
    uint32_t GetUserMask() const { return m_userMask; }
    void SetUserMask(uint32_t mask) { m_userMask = mask; }

private:
    std::string m_name;
    uint32_t m_userMask = 0;
};
