/*
 * Builds and checks tables of damaged and mended files for any family's file readers. FileBytes
 * takes a good file the device wrote, and Truncated, Extended and WithInt make damaged copies of
 * it. CommonBadFiles and CommonMendedFiles pair those bytes with a reader and the text it must
 * show. ExpectRefused and ExpectMended write each row to one path, read it under a scripted
 * message box and check the warning, the log, the device state and the queue.
 * ExpectLockedPresetLoads runs four password cases against one locked-preset file.
 */
#include "tests/devices/shared/BadFileTable.h"

#include "tests/core/GoldenBytes.h"
#include "foundation/types/ErrorLog.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

std::vector<char> FileBytes(const std::filesystem::path& path)
{
    // One read of the whole file: a library file holds megabytes, which a character iterator copies one by one.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives the same empty bytes as an empty file.
    if (!in)
        return {};
    // The stream is opened at its end, so tellg gives the size; a failed tellg returns -1, which
    // is clamped to 0 so the size_t cannot wrap.
    std::vector<char> bytes(std::size_t(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // Keeps only the bytes actually read, in case the read came up short.
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller reads the path.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<char> Truncated(std::vector<char> bytes, std::size_t cut)
{
    // A cut larger than the file leaves it empty: a 5-byte file cut by 9 gives 0 bytes.
    bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
    return bytes;
}

std::vector<char> Extended(std::vector<char> bytes)
{
    bytes.push_back(0);
    return bytes;
}

std::vector<char> WithInt(std::vector<char> bytes, std::size_t at, std::int32_t value)
{
    // Writes the word little-endian: value 2 at offset 4 sets bytes 4 to 7 to 2, 0, 0, 0. at()
    // throws if the word runs past the end.
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = char(std::uint32_t(value) >> (8 * i));
    return bytes;
}

std::vector<BadFile> CommonBadFiles(const FamilyGoodFiles& f)
{
    // These texts must match the message box text exactly, because ExpectRefused compares them
    // with EXPECT_EQ.
    const char* corrupt = "Load Failed - Settings file corrupt";
    const char* libraryCorrupt = "Load Failed - Library file corrupt";
    const char* version = "Load Failed - Unrecognised file version";
    return {
        {"truncated preset", Truncated(f.preset), f.readPreset, corrupt},
        {"preset with bytes past its records", Extended(f.preset), f.readPreset, corrupt},
        {"empty preset", {}, f.readPreset, corrupt},
        {"missing preset", {}, f.readPreset, corrupt, true},
        {"locked preset of version 2", WithInt(f.lockedPreset, 4, 2), f.readLocked, version},
        {"locked preset of version 2, password path", WithInt(f.lockedPreset, 4, 2), f.unlockLocked, version},
        {"truncated locked preset", Truncated(f.lockedPreset), f.readLocked, corrupt},
        {"library of version 2", WithInt(f.library, 4, 2), f.readLibrary, version},
        {"truncated library", Truncated(f.library), f.readLibrary, libraryCorrupt},
        // A stream header, version 1, and one of the flags.
        {"library cut inside its flags", GoldenBytes().Header().Int(1).Byte(1).Get(), f.readLibrary, libraryCorrupt},
        {"library entry of an unknown header version", WithInt(f.library, f.libraryHeader, 9), f.readLibrary,
         libraryCorrupt},
        {"truncated output file", Truncated(f.output), f.readOutput, corrupt},
        {"output file with bytes past its records", Extended(f.output), f.readOutput, corrupt},
    };
}

std::vector<MendedFile> CommonMendedFiles(const std::vector<char>& output, const FamilyGoodFiles::Read& readOutput)
{
    // Sets the word at offset 12 to -20000; ExpectMended then wants the file to load and log one
    // line.
    return {{"output file with a gain out of range", WithInt(output, 12, -20000), readOutput}};
}

void ExpectMended(const std::vector<MendedFile>& table, const std::filesystem::path& path,
                  const std::function<void(const MendedFile&)>& check)
{
    for (const MendedFile& row : table) {
        SCOPED_TRACE(row.name);
        WriteBytes(path, row.bytes);
        std::vector<std::string> lines;
        // The writer captures into a local vector. It is reset before any ASSERT, so a failing row
        // does not return with the writer still capturing.
        SetErrorLogWriter([&](const std::string& line) { lines.push_back(line); });
        bool loaded = false;
        {
            // The inner scope ends the script before the log is checked; a mended load must ask
            // nothing.
            ScopedModalScript script;
            loaded = row.read(path);
            EXPECT_TRUE(script->Asked().empty());
        }
        SetErrorLogWriter({});
        EXPECT_TRUE(loaded);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(" processing blocks with values out of range, limited to the range;"),
                  std::string::npos)
            << lines[0];
        if (check)
            check(row);
    }
}

void ExpectRefused(const std::vector<BadFile>& table, const std::filesystem::path& path, const BadFileDevice& device)
{
    // What a row leaves, its queue emptied, is what the next row starts from: the state is taken once a row, after
    // its read.
    device.takeQueue();
    // The baseline is taken only after the queue is emptied.
    std::vector<char> before = device.state();
    for (const BadFile& row : table) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        // Removing the file first means a missing row finds no file left over from the row before
        // it.
        std::filesystem::remove(path, ignored);
        if (!row.missing)
            WriteBytes(path, row.bytes);
        ScopedModalScript script;
        // The script answers the one expected box with IDOK.
        script->ExpectMessageBox(IDOK);
        EXPECT_FALSE(row.read(path));
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, row.warning);
        std::vector<char> after = device.state();
        EXPECT_EQ(after, before);
        // The check moves forward each row, so a row that changes the state fails only itself.
        before = std::move(after);
        EXPECT_EQ(device.takeQueue(), 0u);
    }
}

void ExpectLockedPresetLoads(const std::filesystem::path& file, const LockedPresetReads& reads,
                             const BadFileDevice& device)
{
    struct Case {
        const char* name;
        bool unlock;
        std::optional<std::string> typed;
        const char* warning; // nullptr: none
        bool loaded;
        bool locksKept;
    };
    const Case cases[] = {
        {"without the password", false, std::nullopt, nullptr, true, true},
        {"right password", true, kLockedPresetPassword, nullptr, true, false},
        {"same letters in another case", true, "pa55", "Load Failed - Password incorrect", false, false},
        {"cancelled", true, std::nullopt, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from known settings and an empty queue, so a refused case's count is
        // its own.
        reads.reset();
        device.takeQueue();
        const std::vector<char> before = device.state();
        ScopedModalScript script;
        if (c.warning != nullptr)
            script->ExpectMessageBox(IDOK);
        bool asked = false;
        // The password callback records that it was asked; the cancelled case returns nullopt from
        // it.
        const bool loaded = c.unlock ? reads.unlock(file,
                                                    [&] {
                                                        asked = true;
                                                        return c.typed;
                                                    })
                                     : reads.read(file);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(asked, c.unlock);
        if (c.warning != nullptr) {
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, c.warning);
        }
        // Refused and cancelled reads must leave the state and queue untouched; loaded ones are
        // judged by expectLoaded.
        if (!c.loaded) {
            EXPECT_EQ(device.state(), before);
            EXPECT_EQ(device.takeQueue(), 0u);
            continue;
        }
        reads.expectLoaded(c.locksKept);
    }
}
