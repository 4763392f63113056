// The emulated devices apply a set to the channels their own links join, as the real ones do. A linked channel keeps
// what its own lock byte keeps, and the lock byte itself: the lock belongs to the channel's own preset, so a change
// made on its unlocked partner reaches it on the emulated device as in the program, where it is refused.

#include "tests/emulator/CEmuDspObjects.h"
#include "tests/emulator/CEmuFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace emulated_linked_set {

// Three inputs and three outputs; input 0 is set, inputs 1 (locked) and 2 (unlocked) are linked with it, and output
// 3 is set with outputs 4 (locked) and 5 linked.
struct Settings {
    static constexpr int kInputs = 3;
    static constexpr int kOutputs = 3;
    static constexpr int kInputBands = 2;
    static constexpr int kOutputBands = 2;
    static constexpr int kDeqBands = 1;
    std::array<EmuGain, kInputs + kOutputs> gains{};
    std::array<EmuDelay, kInputs + kOutputs> delays{};
    std::array<EmuGain, kInputs * kOutputs> matrix{};
    std::array<EmuFilter, kInputs * kInputBands> inputEqs{};
    std::array<EmuFilter, kInputs> inputHighPass{};
    std::array<EmuFilter, kOutputs * kOutputBands> outputEqs{};
    std::array<EmuFilter, kOutputs> outputHighPass{};
    std::array<EmuFilter, kOutputs> outputLowPass{};
    std::array<EmuLimiter, kOutputs> limiters{};
    std::array<EmuCompressor, kInputs> compressors{};
    std::array<EmuDynamicEq, kInputs * kDeqBands> dynamicEqs{};
};

CEmuFrame Set(int channel, int type, int command, const std::function<void(EmuWriter&)>& write)
{
    CEmuFrame frame;
    frame.index = channel;
    frame.subIndex = type;
    frame.command = command;
    EmuWriter w{frame.payload};
    write(w);
    return frame;
}

TEST(EmulatedLinkedSetTest, ALinkedChannelKeepsWhatItsOwnLockByteKeeps)
{
    struct Case {
        const char* what;
        int channel; // the set channel; the next is locked, the one after it is not
        CEmuFrame set;
        // The lock byte of the channel's object the set reaches.
        std::function<std::uint8_t&(Settings&, int channel)> lockOf;
        // The field the set changes.
        std::function<std::int32_t(const Settings&, int channel)> read;
        std::uint8_t lockByte;
    };
    const Case cases[] = {
        {"gain", 0,
         Set(0, emu_dsp::kTypeGain, 0, [](EmuWriter& w) { w.Int(-600), w.Byte(0), w.Byte(0), w.Int(0), w.Int(0); }),
         [](Settings& s, int c) -> std::uint8_t& { return s.gains[std::size_t(c)].lock; },
         [](const Settings& s, int c) { return s.gains[std::size_t(c)].gain; }, 0x01},
        {"delay", 0, Set(0, emu_dsp::kTypeDelay, 0, [](EmuWriter& w) { w.Int(1500), w.Int(0), w.Byte(0); }),
         [](Settings& s, int c) -> std::uint8_t& { return s.delays[std::size_t(c)].lock; },
         [](const Settings& s, int c) { return s.delays[std::size_t(c)].delay; }, 0x80},
        {"band type", 0,
         Set(0, emu_dsp::kTypeFilter, 0,
             [](EmuWriter& w) { w.Int(0), w.Int(100000), w.Int(70), w.Int(1), w.Int(0), w.Byte(0), w.Byte(0); }),
         [](Settings& s, int c) -> std::uint8_t& { return s.inputEqs[std::size_t(c * Settings::kInputBands)].lock; },
         [](const Settings& s, int c) { return std::int32_t(s.inputEqs[std::size_t(c * Settings::kInputBands)].type); },
         0x08},
        {"limiter threshold", 3,
         Set(3, emu_dsp::kTypeLimiter, 0,
             [](EmuWriter& w) { w.Int(-900), w.Int(45000), w.Int(16), w.Int(400), w.Int(16), w.Int(1), w.Byte(0); }),
         [](Settings& s, int c) -> std::uint8_t& { return s.limiters[std::size_t(c - Settings::kInputs)].lock; },
         [](const Settings& s, int c) { return s.limiters[std::size_t(c - Settings::kInputs)].threshold; }, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        const int locked = c.channel + 1;
        const int unlocked = c.channel + 2;
        c.lockOf(settings, locked) = c.lockByte;
        const std::int32_t before = c.read(settings, locked);
        EmuDspObjectsOf<Settings> objects(settings);

        ASSERT_TRUE(EmuApplyLinkedObjectSet(objects, c.set, [&](int m) { return m == locked || m == unlocked; }));

        const std::int32_t set = c.read(settings, c.channel);
        ASSERT_NE(set, before);
        EXPECT_EQ(c.read(settings, unlocked), set);
        EXPECT_EQ(c.read(settings, locked), before) << "the locked channel keeps its value";
        EXPECT_EQ(c.lockOf(settings, locked), c.lockByte) << "and its lock";
    }
}

} // namespace emulated_linked_set
