/*
 * Finds the resources folder again on every call, then turns a kind, a numeric id and an extension
 * into a file path whose bytes Load reads whole. The environment variable is used when it names an
 * existing directory; otherwise the search walks up from the running executable.
 */
#include "platform/CResources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

std::filesystem::path CResources::GetFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("SONDERA_RESOURCES"); env && *env) {
        if (fs::is_directory(env, ec))
            return fs::path(env);
    }
    // The executable's own path comes from the Linux /proc link; when that link cannot be read, no
    // folder is found.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // Tests and benchmarks live in sub-folders of the build tree, which holds the copy of the resources.
    fs::path dir = exe.parent_path();
    // Looks in the executable's folder and up to four of its parents, and stops early at the
    // filesystem root, where a path is its own parent.
    for (int level = 0; level < 5 && !dir.empty(); ++level) {
        fs::path candidate = dir / "resources";
        if (fs::is_directory(candidate, ec))
            return candidate;
        if (dir == dir.parent_path())
            break;
        dir = dir.parent_path();
    }
    return {};
}

std::filesystem::path CResources::GetPath(const std::string& kind, std::uint32_t id, const std::string& extension)
{
    std::filesystem::path folder = GetFolder();
    if (folder.empty())
        return {};
    // For example, kind "png", id 7 and extension "png" give <folder>/png/7.png.
    return folder / kind / (std::to_string(id) + "." + extension);
}

std::optional<std::vector<std::uint8_t>> CResources::Load(const std::string& kind, std::uint32_t id,
                                                          const std::string& extension)
{
    std::filesystem::path path = GetPath(kind, id, extension);
    if (path.empty())
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}
