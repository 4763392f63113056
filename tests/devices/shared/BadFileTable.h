#pragma once
// A table of damaged files for any family's file readers: each is written, read, and must be refused with its one
// warning, leaving the device as it was and sending it nothing. The damaged variants are made from a good file the
// device wrote itself. Beside it, the four ways a locked-preset file is read, which every family answers alike.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

std::vector<char> FileBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes);

// The file without its last `cut` bytes.
std::vector<char> Truncated(std::vector<char> bytes, std::size_t cut = 9);
// The file with one byte more behind its records.
std::vector<char> Extended(std::vector<char> bytes);
// The file with the little-endian word at `at` replaced by `value`.
std::vector<char> WithInt(std::vector<char> bytes, std::size_t at, std::int32_t value);

struct BadFile {
    const char* name;
    std::vector<char> bytes;
    // The reader under test, given the file's path; it returns whether it loaded.
    std::function<bool(const std::filesystem::path&)> read;
    const char* warning;
    bool missing = false; // no file at all at the path: `bytes` are not written
};

// A family's four file kinds as its device wrote them, with the readers that must refuse their damaged forms: what
// the rows every such family refuses alike are made from.
struct FamilyGoodFiles {
    using Read = std::function<bool(const std::filesystem::path&)>;
    std::vector<char> preset, lockedPreset, library, output;
    std::size_t libraryHeader; // where the library's first entry (its header record's version word) starts
    Read readPreset, readLocked, unlockLocked, readLibrary, readOutput;
};

// The damaged files a family with presets, locked presets, libraries and output-channel files refuses alike: each
// kind cut short and (but the locked preset and the library) one byte too long, a missing and an empty preset,
// a locked preset and a library of version 2 (read both ways), a library cut inside its flags or whose first entry
// has an unknown header version. A family adds the rows of its own layout and versions.
std::vector<BadFile> CommonBadFiles(const FamilyGoodFiles& files);

// A whole file with one value out of range in one block: a bad block costs only itself, so the file loads.
struct MendedFile {
    const char* name;
    std::vector<char> bytes;
    std::function<bool(const std::filesystem::path&)> read;
};

// What every such family mends alike: its output file (as the device wrote it, read by `readOutput`) with a gain
// out of range.
std::vector<MendedFile> CommonMendedFiles(const std::vector<char>& output, const FamilyGoodFiles::Read& readOutput);

// For each row, with its name traced: the file written to `path` loads, no message box is shown, and one log line
// says which blocks were limited to their range. `check`, when given, is called after each load with the row.
void ExpectMended(const std::vector<MendedFile>& table, const std::filesystem::path& path,
                  const std::function<void(const MendedFile&)>& check = {});

// The device a table is read into.
struct BadFileDevice {
    // Everything a refused load must leave alone, as bytes.
    std::function<std::vector<char>()> state;
    // Empties the device's queue and returns how many messages it held.
    std::function<std::size_t()> takeQueue;
};

// For each row, with its name traced: the file written to `path` is read and refused, exactly one message box
// says the row's warning, the device's state is as before and nothing is queued.
void ExpectRefused(const std::vector<BadFile>& table, const std::filesystem::path& path, const BadFileDevice& device);

// The password a locked-preset file for ExpectLockedPresetLoads is written with.
inline constexpr const char* kLockedPresetPassword = "Pa55";

// A family's reads of a locked-preset file.
struct LockedPresetReads {
    std::function<bool(const std::filesystem::path&)> read;
    std::function<bool(const std::filesystem::path&, const std::function<std::optional<std::string>()>& password)>
        unlock;
    // Puts the device's current settings back to a known state before each read.
    std::function<void()> reset;
    // Checks what a load left: the file's values, with or without its locks, and what it queued.
    std::function<void(bool locksKept)> expectLoaded;
};

// The locked preset at `file` (written with kLockedPresetPassword) read four ways: without the password it loads
// with its locks; with the right password it loads without them; the same letters in another case are refused
// with a warning; a cancelled password prompt loads nothing and says nothing. A refused read leaves the device as
// it was and queues nothing; only the password path asks for the password.
void ExpectLockedPresetLoads(const std::filesystem::path& file, const LockedPresetReads& reads,
                             const BadFileDevice& device);
