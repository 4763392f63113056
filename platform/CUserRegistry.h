#pragma once
// The program's per-user key "KRV Audio": small named values in sections (recent files, window state), kept
// in a settings file under the user's configuration folder. Values are read and written at once; a missing
// value reads as its default. A write that does not reach the file returns false and leaves a line in the log
// channel (platform/LogChannel.h), naming the value and the file; nothing is shown. Any thread.

#include "platform/WinTypes.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CUserRegistry {
public:
    // <configuration folder>/KRV Audio/Sondera.ini, following the environment of the moment.
    static std::filesystem::path FilePath();

    static std::string GetString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {});
    static bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
    static int GetInt(const std::string& section, const std::string& entry, int defaultValue = 0);
    static bool WriteInt(const std::string& section, const std::string& entry, int value);
    static std::vector<BYTE> GetBinary(const std::string& section, const std::string& entry);
    static bool WriteBinary(const std::string& section, const std::string& entry, const std::vector<BYTE>& value);
    // Replaces every value of the section with these, in one write of the file: a list kept in a section never
    // shows half old, half new.
    static bool WriteSection(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& values);
    // Removes one value, or the whole section when entry is empty.
    static bool Remove(const std::string& section, const std::string& entry = {});
};
