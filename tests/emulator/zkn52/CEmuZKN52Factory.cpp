// The factory settings of an emulated ZKN52, taken from the program's own default code for the family so that the
// emulator never keeps a second copy of them; the objects are laid into blocks in the emulator's own layouts.

#include "tests/emulator/zkn52/CEmuZKN52.h"

#include "devices/shared/CZKN52Settings.h"
#include "devices/zkn52/CZKN52Device.h"
#include "tests/emulator/EmuProgramObjects.h"

#include <memory>

// A device of the requested model is built only to run the program's default code; that code fills
// a settings object and a header, the header is thrown away, and the objects are then written
// block by block in a fixed order.
std::array<std::vector<uint8_t>, CEmuZKN52::kBlocks> CEmuZKN52::FactoryBlocks(int32_t modelCode)
{
    const CZKN52Device device(nullptr, modelCode, 1, "", CMACAddress());
    const auto factory = std::make_unique<CZKN52Settings>();
    CZKN52PresetHeader header;
    device.SetDefaultSettings(*factory, header, "");

    std::array<std::vector<uint8_t>, kBlocks> blocks;
    for (int block = 0; block < kBlocks; ++block) {
        std::vector<uint8_t>& bytes = blocks[size_t(block)];
        EmuWriter w{bytes};
        // Blocks 0 and 1 hold every delay and every input gain. Blocks 2 to 5 hold crosspoints for
        // four outputs each, with every input of one output before the next output. Blocks 6 to 9
        // hold each of four outputs in full.
        if (block == 0) {
            for (const CDelayObj& delay : factory->delays)
                EmuWriteObject(w, EmuObjectOf(delay));
        } else if (block == 1) {
            for (const CGainObj& gain : factory->inputGains)
                EmuWriteObject(w, EmuObjectOf(gain));
        } else if (block <= 5) {
            // For example, block 3 runs o from 4*(3-2)=4 up to 4*(3-1)=8 exclusive, which is
            // outputs 4 to 7.
            for (int o = 4 * (block - 2); o < 4 * (block - 1); ++o)
                for (int i = 0; i < CZKN52Settings::kInputs; ++i)
                    EmuWriteObject(w, EmuObjectOf(factory->Crosspoint(i, o)));
        } else {
            // In the same way, block 7 covers outputs 4 to 7; each output writes its bands, then
            // its two pass filters, offset gain, output gain and limiter, in that order.
            for (int o = 4 * (block - 6); o < 4 * (block - 5); ++o) {
                for (int b = 0; b < CZKN52Settings::kBands; ++b)
                    EmuWriteObject(w, EmuObjectOf(factory->Band(o, b)));
                // The pass filters go through EmuWriteShortFilter, not EmuWriteObject like the
                // other objects.
                EmuWriteShortFilter(w, EmuObjectOf(factory->highPass[size_t(o)]));
                EmuWriteShortFilter(w, EmuObjectOf(factory->lowPass[size_t(o)]));
                EmuWriteObject(w, EmuObjectOf(factory->offsetGains[size_t(o)]));
                EmuWriteObject(w, EmuObjectOf(factory->outputGains[size_t(o)]));
                EmuWriteObject(w, EmuObjectOf(factory->limiters[size_t(o)]));
            }
        }
    }
    return blocks;
}

void CEmuZKN52::StartAtFactorySettings()
{
    // The blocks are built before the lock is taken, so the program's default code never runs
    // under it. All 101 presets (current settings plus the 100 slots) get the same blocks, and the
    // headers stay as they were.
    const std::array<std::vector<uint8_t>, kBlocks> factory = FactoryBlocks(m_model);
    std::lock_guard guard(m_lock);
    for (CEmuZKN52Preset& preset : m_presets)
        preset.blocks = factory;
}
