#pragma once
// The program's per-user key "KRV Audio": small named values in sections (recent files, window state), kept
// in a settings file under the user's configuration folder. Values are read and written at once; a missing
// value reads as its default. Any thread.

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
    static void WriteString(const std::string& section, const std::string& entry, const std::string& value);
    static int GetInt(const std::string& section, const std::string& entry, int defaultValue = 0);
    static void WriteInt(const std::string& section, const std::string& entry, int value);
    static std::vector<BYTE> GetBinary(const std::string& section, const std::string& entry);
    static void WriteBinary(const std::string& section, const std::string& entry, const std::vector<BYTE>& value);
    // Replaces every value of the section with these, in one write of the file: a list kept in a section never
    // shows half old, half new.
    static void WriteSection(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& values);
    // Removes one value, or the whole section when entry is empty.
    static void Remove(const std::string& section, const std::string& entry = {});
};
