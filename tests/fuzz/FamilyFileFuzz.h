#pragma once
// The driver every family's file target shares: the input, as a file, goes to one of the family's file readers,
// which must refuse it or load it quietly, never crash, index outside its arrays or allocate beyond the data; what
// was loaded is then read back and drawn through the device's panel (ReadBackAndPaint).
//
// Input: byte 0 picks the reader (selector % the number of readers) and, for every other round of readers, puts a
// right archive header and the reader's file version in front of the rest, so that the records behind them are
// reached too; the reader also gets the selector (to pick a channel, say). The rest is the file, up to 4 MiB: a
// library with the FIR coefficients of every slot is nearly that. (A fuzzing run cuts its inputs at 1 MiB unless
// -max_len says more; the replay reads such a library whole.)

#include "app/ProgramComponents.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "foundation/types/ErrorLog.h"
#include "tests/fuzz/FamilyReadBack.h"
#include "tests/fuzz/FamilyReceiveFuzz.h"
#include "tests/fuzz/FuzzSeeds.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

struct FuzzFileReader {
    // The version word a right file of the reader starts with (for a preset file, its header record's).
    std::int32_t version;
    std::function<void(const std::filesystem::path& file, std::uint8_t selector)> read;
};

// The model the target's device lives in, so that the device makes its panel; never destroyed.
inline CCore*& FileFuzzModelSlot()
{
    static CCore* core = nullptr;
    return core;
}
inline CCore& FileFuzzModel()
{
    if (FileFuzzModelSlot() == nullptr)
        std::abort(); // StartFileFuzz was not called first
    return *FileFuzzModelSlot();
}

// Nobody reads the log or answers a warning; the model is made with the program's components. Call from
// the target's Initialize, before anything asks for its device.
inline void StartFileFuzz(int* argc, char*** argv)
{
    SetErrorLogWriter([](const std::string&) {});
    FileFuzzModelSlot() = &StartReceiveFuzz(argc, argv, [] { RegisterProgramComponents(); });
}

// The seed of reader `reader` of `count`: the first selector that picks it with nothing put in front of the file and
// for which `write` (given the selector, as the reader is) writes a file, then that file. Empty when no selector
// gives a file: a writer that fails for every channel the reader can be given.
inline FuzzInput FileSeed(std::size_t reader, std::size_t count,
                          const std::function<bool(const std::filesystem::path& file, std::uint8_t selector)>& write)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("file-fuzz-seed-" + std::to_string(getpid()));
    FuzzInput input;
    for (std::size_t selector = reader; selector < 256 && input.empty(); selector += 2 * count) {
        if (!write(file, std::uint8_t(selector)))
            continue;
        input.push_back(std::uint8_t(selector));
        std::ifstream in(file, std::ios::binary);
        input.insert(input.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return input;
}

// Runs one input through the reader it picks; `device` is the one the readers load into, read back and drawn on
// one of the family's `pages` after each input, and whose queue is then emptied (no connection takes from it).
// `family` names the temporary file.
template <class Device>
int FuzzFamilyFile(const char* family, Device& device, const std::vector<FuzzFileReader>& readers,
                   const std::vector<int>& pages, const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 22) || readers.empty())
        return 0;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / (std::string(family) + "-file-fuzz-" + std::to_string(getpid()));
    const std::uint8_t selector = data[0];
    const FuzzFileReader& reader = readers[selector % readers.size()];
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if ((selector / readers.size()) % 2 == 1)
            for (const std::int32_t word : {1, reader.version})
                for (int i = 0; i < 4; ++i)
                    out.put(char(std::uint32_t(word) >> (8 * i)));
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    reader.read(file, selector);
    ReadBackAndPaint(device, pages);
    {
        std::lock_guard lock(device.GetMutex());
        device.ClearQueue();
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
