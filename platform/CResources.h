#pragma once
// The program's own resources: dialog templates, menus and pictures kept as files in the folder
// "resources" (resources/png/<id>.png, resources/dialogs/<id>.json, resources/menus/<id>.json).
// The folder is found beside the executable or in one of its parent folders (the build tree
// copies it next to the program), or where SONDERA_RESOURCES points.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CResources {
public:
    // The resources folder; empty when none was found.
    static std::filesystem::path GetFolder();
    // resources/<kind>/<id>.<extension>; empty when the folder is missing.
    static std::filesystem::path GetPath(const std::string& kind, std::uint32_t id, const std::string& extension);
    // The bytes of a resource file; nothing when it is missing or empty.
    static std::optional<std::vector<std::uint8_t>> Load(const std::string& kind, std::uint32_t id,
                                                         const std::string& extension);
};
