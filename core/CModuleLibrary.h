#pragma once
// The loudspeaker-module libraries read at start-up from the folder
// "ModuleLibraries" in the application-data folder: libraries, their folders
// and their modules, each module checked against its SHA-256 checksum and
// decoded once, with the device families that may take it.

#include "core/CLibraryModule.h"
#include "foundation/FamilyId.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the admission rules need of one output channel of a module: how many
// of its FIR coefficient words are greater than 0.
struct CModuleChannelFir {
    int32_t positiveCoefficients = 0;
};

class CXPArchive;

// The layout of the channel records that follow the module record belongs to
// the family that plays every module; it registers this reader so that the
// model can walk a module's data without naming a family.
class IModuleChannelFormat {
public:
    virtual ~IModuleChannelFormat() = default;
    // Each reads one record and throws CArchiveError when it cannot be read
    // whole.
    virtual void ReadLocks(CXPArchive& ar) const = 0;
    virtual CModuleChannelFir ReadChannel(CXPArchive& ar) const = 0;
};

// Installs the reader (null removes it); the caller keeps it alive while it is
// installed. Without one, modules with channels cannot be judged and are
// offered only to the families without a module rule. UI thread only.
void SetModuleChannelFormat(const IModuleChannelFormat* format);
const IModuleChannelFormat* GetModuleChannelFormat();

// A module's data, decoded: its record and what the admission rules read of
// its channels.
struct CDecodedModule {
    CLibraryModule record;
    std::vector<CModuleChannelFir> channels; // one per module channel; empty when no channel format was known
    bool channelsKnown = false;
};

// The module data a module file's bytes (archive header, base64 text record)
// carry, decoded: the marker 1, the module record and its channel records.
// Nothing, with the reason in *why, when the head or the text record cannot be
// read; the data itself is not checked.
std::optional<std::string> DecodeModuleImage(const std::string& fileBytes, std::string* why);

// Decodes a module file's bytes (archive header, base64 text record): the
// marker 1, the module record, its output lock records and its output channel
// records. Null, with the reason in *why, when any of it cannot be read;
// *wrongMarker (when given) tells a module whose data holds another marker
// than 1 from one that is cut short or unreadable.
std::shared_ptr<const CDecodedModule> DecodeModuleFile(const std::string& fileBytes, std::string* why,
                                                       bool* wrongMarker = nullptr);

class CModuleLibraryItem {
public:
    std::string title;
    std::string notes;       // the module record's third text
    std::string data;        // the module file's bytes as the library holds them
    uint32_t familyMask = 0; // the module-library bits of the registered families that may take it
    // Decoded once while the library was read; shared with whoever loads it.
    std::shared_ptr<const CDecodedModule> module;
};

class CModuleLibraryFolder {
public:
    std::string name;
    std::vector<std::unique_ptr<CModuleLibraryItem>> items;
};

class CModuleLibrary {
public:
    std::string manufacturer;
    std::string version;
    std::string versionNotes;
    std::vector<std::unique_ptr<CModuleLibraryFolder>> folders;
};

// The libraries of one folder. A damaged module is left out on its own, with
// a message naming the file, the line and the module: a checksum that does
// not match, data cut short or unreadable. A module whose data holds a wrong
// marker stays, admitted for no family. A damaged library head (version
// lines) or a module before any manufacturer line refuses the whole file.
class CModuleLibraryStore {
public:
    // Reads every file ending in ".KRVlib" in the folder, in name order; no
    // subfolders. A missing folder gives no libraries and no message.
    void LoadFolder(const std::filesystem::path& folder);
    // Reads one library file's text; false (and one message) when the whole
    // file is refused, in which case nothing of it was added. Skipped modules
    // leave one message each and do not refuse the file. name goes into the
    // messages.
    bool LoadText(const std::string& text, const std::string& name);

    const std::vector<std::unique_ptr<CModuleLibrary>>& GetLibraries() const { return m_libraries; }
    const std::vector<std::string>& GetMessages() const { return m_messages; }

private:
    std::vector<std::unique_ptr<CModuleLibrary>> m_libraries;
    std::vector<std::string> m_messages;
};

// The folder part of a relative-path line: the text between its last two
// backslashes, "Default folder" with only one, empty with none.
std::string GetModuleFolderName(const std::string& line);
// The text after the last backslash (empty with none), without a final
// ".KRVmod" (exact case).
std::string GetModuleTitle(const std::string& line);
// Whether a device of the family (CDevice::GetFamilyId) may take the module.
bool IsModuleAllowedForFamily(const CModuleLibraryItem* item, FamilyId familyId);
// The family mask of a decoded module.
uint32_t ModuleFamilyMask(const CDecodedModule& module);
