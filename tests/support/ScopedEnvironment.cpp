/*
 * Each Set or Unset first records the variable's value, with nullopt when it was unset, and
 * Restore replays these records from the newest to the oldest.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::~ScopedEnvironment()
{
    Restore();
}

void ScopedEnvironment::Restore()
{
    // Going newest first means a variable changed twice ends with the value it had before the
    // first change.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    m_saved.clear();
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name)
{
    Remember(name);
    unsetenv(name.c_str());
}

void ScopedEnvironment::Remember(const std::string& name)
{
    const char* old = std::getenv(name.c_str());
    // Copies the value at once, because the setenv or unsetenv that follows may invalidate the
    // pointer getenv returned.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}
