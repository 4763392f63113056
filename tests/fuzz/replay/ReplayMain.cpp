// Runs a fuzz target without libFuzzer on a fixed set of inputs, so that the ordinary test build keeps every
// target compiling and exercises it under the sanitizers: every finding kept for it (fuzz/findings/<target>/, see the
// README there), first, as a fuzzing run plays an input alone in a fresh process; then the empty input, every single
// byte, pseudo-random buffers from a fixed seed, and the target's seed inputs, whole and damaged. A target whose
// inputs cost too much for the made-up ones (KeptInputsOnly) is played its findings and seeds alone, each whole.
// Real fuzzing is `make fuzz`.
//
// The test build links every target into this one program (linking each on its own cost more than building them);
// the first argument names the target to replay, and each run is a process of its own, so one target's model and
// platform never meet another's.

#include "tests/fuzz/replay/FuzzTargets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

namespace {

// The findings kept for the target, in name order; none when it has no folder.
std::vector<std::filesystem::path> KeptFindings(const FuzzTarget& target)
{
    const std::filesystem::path folder = std::filesystem::path(FuzzFindingsFolder()) / target.name;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

int ReplayFindings(const FuzzTarget& target)
{
    int replayed = 0;
    for (const std::filesystem::path& file : KeptFindings(target)) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", target.name, file.c_str());
            std::exit(1);
        }
        const FuzzInput input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s: finding %s\n", target.name, file.filename().c_str());
        std::fflush(stdout);
        target.testOneInput(input.data(), input.size());
        ++replayed;
    }
    return replayed;
}

int ReplayKeptInputs(const FuzzTarget& target)
{
    int replayed = ReplayFindings(target);
    if (target.seeds)
        for (const FuzzInput& seed : target.seeds()) {
            target.testOneInput(seed.data(), seed.size());
            ++replayed;
        }
    std::printf("%s: %d inputs replayed\n", target.name, replayed);
    return 0;
}

int Replay(const FuzzTarget& target)
{
    if (target.keptInputsOnly && target.keptInputsOnly())
        return ReplayKeptInputs(target);
    // A receive target's device lives on from input to input: a finding meets it as fresh as the run that found it.
    const int findings = ReplayFindings(target);
    target.testOneInput(nullptr, 0);
    for (int b = 0; b < 256; ++b) {
        const uint8_t byte = uint8_t(b);
        target.testOneInput(&byte, 1);
    }
    std::mt19937 random(20261212);
    std::vector<uint8_t> buffer;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        buffer.resize(random() % 2048);
        for (uint8_t& byte : buffer)
            byte = uint8_t(random());
        // Mostly-small words, so that counts and lengths land near the real ones as well as far off.
        if (!buffer.empty() && run % 2 == 0)
            for (size_t i = 0; i + 4 <= buffer.size(); i += 4)
                buffer[i + 1] = buffer[i + 2] = buffer[i + 3] = 0;
        target.testOneInput(buffer.data(), buffer.size());
    }
    int replayed = 257 + kRuns;

    // Each seed whole, then copies with a few bytes changed, cut short, or both: a reader meets a damaged file
    // of the program's own far more often than random bytes.
    if (target.seeds) {
        constexpr int kDamagedCopies = 24;
        for (const FuzzInput& seed : target.seeds()) {
            target.testOneInput(seed.data(), seed.size());
            ++replayed;
            for (int copy = 0; copy < kDamagedCopies && !seed.empty(); ++copy) {
                buffer = seed;
                if (copy % 3 != 1)
                    for (int flips = 1 + int(random() % 4); flips > 0; --flips)
                        buffer[random() % buffer.size()] ^= uint8_t(1 + random() % 255);
                if (copy % 3 != 0)
                    buffer.resize(random() % buffer.size());
                target.testOneInput(buffer.data(), buffer.size());
                ++replayed;
            }
        }
    }
    replayed += findings;
    std::printf("%s: %d inputs replayed\n", target.name, replayed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view wanted = argc > 1 ? argv[1] : "";
    for (const FuzzTarget& target : FuzzTargets()) {
        if (wanted != target.name)
            continue;
        // The target sees the command line without the name, as it would under libFuzzer.
        argv[1] = argv[0];
        int targetArgc = argc - 1;
        char** targetArgv = argv + 1;
        if (target.initialize)
            target.initialize(&targetArgc, &targetArgv);
        return Replay(target);
    }
    std::fprintf(stderr, "usage: %s <target>; targets:\n", argv[0]);
    for (const FuzzTarget& target : FuzzTargets())
        std::fprintf(stderr, "  %s\n", target.name);
    return 2;
}
