#include "core/CModuleLibrary.h"

#include "core/CFamilyRegistry.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CSHA256.h"
#include "foundation/types/CUTF8String.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

constexpr std::string_view kManufacturerPrefix = "// Manufacturer: ";
constexpr std::string_view kRelativePathPrefix = "// Relative path: ";
constexpr std::string_view kChecksumPrefix = "// SHA256 Checksum: ";
// The version and version-notes lines lose this many bytes of prefix; the
// prefix itself is not compared.
constexpr size_t kVersionPrefixLength = 12;
constexpr size_t kVersionNotesPrefixLength = 18;
// A module file: archive header, text record version and byte count.
constexpr size_t kModuleFileHeaderLength = 12;

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsLowerHexDigest(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

uint32_t ReadLittleEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// Walks a library file's text line by line; either line-break form.
class CLineReader {
public:
    explicit CLineReader(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    int LineNumber() const { return m_line; }

    std::optional<std::string> Next()
    {
        if (AtEnd())
            return std::nullopt;
        ++m_line;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string::npos)
            end = m_text.size();
        std::string line = m_text.substr(m_pos, end - m_pos);
        m_pos = std::min(end + 1, m_text.size());
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    // The data line holds a module file's binary header, whose length word
    // may hold a line-break byte: it is cut by that length, not by the
    // first line break. A line shorter than its length says, or one that
    // does not end there, is taken up to its first line break instead, so
    // that its checksum fails and the lines after it are read as usual.
    std::optional<std::string> NextModuleFile()
    {
        if (AtEnd())
            return std::nullopt;
        const size_t left = m_text.size() - m_pos;
        if (left >= kModuleFileHeaderLength) {
            const uint64_t length = kModuleFileHeaderLength + ReadLittleEndian32(m_text, m_pos + 8);
            size_t after = m_pos + size_t(std::min<uint64_t>(length, left));
            if (after < m_text.size() && m_text[after] == '\r')
                ++after;
            if (length <= left && (after >= m_text.size() || m_text[after] == '\n')) {
                ++m_line;
                std::string bytes = m_text.substr(m_pos, size_t(length));
                m_pos = std::min(after + 1, m_text.size());
                return bytes;
            }
        }
        return Next();
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    int m_line = 0;
};

// A refused library file: the message names the file and the line.
struct CLibraryFault {
    int line;
    std::string what;
};

bool IsAllowedBy(const CDecodedModule& module, const CFamilyTraits* family)
{
    if (family == nullptr || !family->moduleMaxPositiveFirWords)
        return true; // a family without a rule of its own takes every module
    const int32_t maxPositive = *family->moduleMaxPositiveFirWords;
    if (module.record.channelCount > 0 && !module.channelsKnown)
        return false;
    return std::all_of(module.channels.begin(), module.channels.end(),
                       [&](const CModuleChannelFir& c) { return c.positiveCoefficients <= maxPositive; });
}

} // namespace

namespace {
const IModuleChannelFormat* g_channelFormat = nullptr;
} // namespace

void SetModuleChannelFormat(const IModuleChannelFormat* format)
{
    g_channelFormat = format;
}

const IModuleChannelFormat* GetModuleChannelFormat()
{
    return g_channelFormat;
}

std::optional<std::string> DecodeModuleImage(const std::string& fileBytes, std::string* why)
{
    auto fail = [why](const char* reason) -> std::optional<std::string> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (fileBytes.size() < kModuleFileHeaderLength || ReadLittleEndian32(fileBytes, 0) != 1 ||
        ReadLittleEndian32(fileBytes, 4) != 1)
        return fail("not a module file");
    // The text record must fill the rest of the file exactly; checked here so that a damaged module is told once,
    // by the caller that knows the file, and not by the text record without a name.
    if (ReadLittleEndian32(fileBytes, 8) != fileBytes.size() - kModuleFileHeaderLength)
        return fail("the module text is cut short");
    CXPArchive file(fileBytes.data(), int32_t(fileBytes.size()));
    CUTF8String text;
    text.Serialize(file);
    if (!file.IsGood() || file.GetRemaining() != 0 || text.IsEmpty())
        return fail("the module text is cut short");
    CUTF8String decoded;
    text.FromBase64(decoded);
    return decoded.Bytes();
}

std::shared_ptr<const CDecodedModule> DecodeModuleFile(const std::string& fileBytes, std::string* why,
                                                       bool* wrongMarker)
{
    if (wrongMarker)
        *wrongMarker = false;
    auto fail = [why](const char* reason) -> std::shared_ptr<const CDecodedModule> {
        if (why)
            *why = reason;
        return nullptr;
    };
    const std::optional<std::string> image = DecodeModuleImage(fileBytes, why);
    if (!image)
        return nullptr;

    // The decoded data has no archive header of its own; the memory-read
    // archive expects one.
    std::string data("\x01\0\0\0", 4);
    data += *image;
    CXPArchive ar(data.data(), int32_t(data.size()));
    auto module = std::make_shared<CDecodedModule>();
    try {
        ar.CheckCount(4);
        int32_t marker = 0;
        ar.ReadInt(&marker);
        if (marker != 1) {
            if (wrongMarker)
                *wrongMarker = true;
            return fail("the module data has a wrong marker");
        }
        module->record.Serialize(ar);
        const int32_t count = module->record.channelCount;
        // The channel records' layout is the module family's: without its reader only a module without channels
        // can be judged.
        if (const IModuleChannelFormat* format = GetModuleChannelFormat()) {
            for (int32_t i = 0; i < count; ++i)
                format->ReadLocks(ar);
            for (int32_t i = 0; i < count; ++i)
                module->channels.push_back(format->ReadChannel(ar));
            module->channelsKnown = true;
        } else {
            module->channelsKnown = count == 0;
            return module;
        }
        if (!ar.IsGood() || ar.GetRemaining() != 0)
            return fail("the channel records do not fill the module data");
    } catch (const CArchiveError& e) {
        if (why)
            *why = e.what();
        return nullptr;
    }
    return module;
}

uint32_t ModuleFamilyMask(const CDecodedModule& module)
{
    uint32_t mask = 0;
    for (const CFamilyTraits& family : CFamilyRegistry::Instance().GetFamilies())
        if (family.moduleLibraryBit != 0 && IsAllowedBy(module, &family))
            mask |= family.moduleLibraryBit;
    return mask;
}

bool IsModuleAllowedForFamily(const CModuleLibraryItem* item, FamilyId familyId)
{
    return item && item->module && IsAllowedBy(*item->module, CFamilyRegistry::Instance().FindById(familyId));
}

std::string GetModuleFolderName(const std::string& line)
{
    const size_t last = line.rfind('\\');
    if (last == std::string::npos)
        return {};
    if (last == 0)
        return "Default folder";
    const size_t before = line.rfind('\\', last - 1);
    if (before == std::string::npos)
        return "Default folder";
    return line.substr(before + 1, last - before - 1);
}

std::string GetModuleTitle(const std::string& line)
{
    const size_t last = line.rfind('\\');
    if (last == std::string::npos)
        return {};
    std::string title = line.substr(last + 1);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && title.compare(dot, std::string::npos, ".KRVmod") == 0)
        title.erase(dot);
    return title;
}

bool CModuleLibraryStore::LoadText(const std::string& text, const std::string& name)
{
    std::vector<std::unique_ptr<CModuleLibrary>> read;
    CLineReader lines(text);
    auto refuse = [&](int line, const std::string& what) {
        std::ostringstream message;
        message << "Module library \"" << name << "\", line " << line << ": " << what << '.';
        m_messages.push_back(message.str());
        return false;
    };
    // A damaged module is left out on its own; the rest of the file still counts.
    std::vector<std::string> skipped;
    auto skip = [&](int line, const std::string& title, const std::string& what) {
        std::ostringstream message;
        message << "Module library \"" << name << "\", line " << line << ": module \"" << title
                << "\" skipped: " << what << '.';
        skipped.push_back(message.str());
    };

    CModuleLibrary* library = nullptr;
    CModuleLibraryFolder* folder = nullptr;
    while (std::optional<std::string> line = lines.Next()) {
        if (StartsWith(*line, kManufacturerPrefix)) {
            auto made = std::make_unique<CModuleLibrary>();
            made->manufacturer = line->substr(kManufacturerPrefix.size());
            const std::optional<std::string> version = lines.Next();
            if (!version || version->size() < kVersionPrefixLength)
                return refuse(lines.LineNumber() + (version ? 0 : 1), "the version line is missing or too short");
            made->version = version->substr(kVersionPrefixLength);
            const std::optional<std::string> notes = lines.Next();
            if (!notes || notes->size() < kVersionNotesPrefixLength)
                return refuse(lines.LineNumber() + (notes ? 0 : 1), "the version notes line is missing or too short");
            made->versionNotes = notes->substr(kVersionNotesPrefixLength);
            library = made.get();
            folder = nullptr;
            read.push_back(std::move(made));
        } else if (StartsWith(*line, kRelativePathPrefix)) {
            const int pathLine = lines.LineNumber();
            if (!library)
                return refuse(pathLine, "a module comes before any manufacturer line");
            const std::string folderName = GetModuleFolderName(*line);
            // Folders group consecutive modules of the same name only.
            if (!folder || folder->name != folderName) {
                library->folders.push_back(std::make_unique<CModuleLibraryFolder>());
                folder = library->folders.back().get();
                folder->name = folderName;
            }
            const std::string title = GetModuleTitle(*line);
            const std::optional<std::string> checksum = lines.Next();
            if (!checksum) {
                skip(pathLine + 1, title, "the checksum line is missing");
                break;
            }
            if (!StartsWith(*checksum, kChecksumPrefix) ||
                !IsLowerHexDigest(std::string_view(*checksum).substr(kChecksumPrefix.size()))) {
                // Two lines follow a path line whatever they hold: the data line goes with the module.
                skip(lines.LineNumber(), title, "the checksum line is malformed");
                lines.NextModuleFile();
                continue;
            }
            const std::optional<std::string> data = lines.NextModuleFile();
            if (!data) {
                skip(lines.LineNumber() + 1, title, "the module data line is missing");
                break;
            }
            if (CSHA256::HexDigestOf(*data) != checksum->substr(kChecksumPrefix.size())) {
                skip(lines.LineNumber(), title, "the checksum does not match the module data");
                continue;
            }
            std::string why;
            bool wrongMarker = false;
            std::shared_ptr<const CDecodedModule> module = DecodeModuleFile(*data, &why, &wrongMarker);
            if (!module && !wrongMarker) {
                skip(lines.LineNumber(), title, "the module data cannot be read (" + why + ")");
                continue;
            }
            auto item = std::make_unique<CModuleLibraryItem>();
            item->title = title;
            item->data = *data;
            if (module) {
                item->notes = module->record.thirdText;
                item->familyMask = ModuleFamilyMask(*module);
                item->module = std::move(module);
            }
            folder->items.push_back(std::move(item));
        }
    }
    // A file with no manufacturer line opens no library: refused as a whole, so that it is named, not taken
    // silently as a library with nothing in it.
    if (read.empty()) {
        m_messages.push_back("Module library \"" + name + "\" holds no manufacturer line and no library.");
        return false;
    }
    std::move(read.begin(), read.end(), std::back_inserter(m_libraries));
    std::move(skipped.begin(), skipped.end(), std::back_inserter(m_messages));
    return true;
}

void CModuleLibraryStore::LoadFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && name.size() > 7 && name.compare(name.size() - 7, 7, ".KRVlib") == 0)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            m_messages.push_back("Module library \"" + path.filename().string() + "\" cannot be opened.");
            continue;
        }
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LoadText(text, path.filename().string());
    }
}
