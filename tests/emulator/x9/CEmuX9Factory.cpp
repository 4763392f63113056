// The factory settings of an emulated X9, taken from the program's own default code for the family so that the
// emulator never keeps a second copy of them.

#include "tests/emulator/x9/CEmuX9.h"

#include "devices/shared/CX9Settings.h"
#include "devices/x9/CX9Device.h"
#include "tests/emulator/EmuProgramObjects.h"

#include <memory>

// Builds a CX9Device only to run its ResetSettingsRecord into a fresh CX9Settings, then turns each
// program object into the emulator's form with EmuObjectOf.
CEmuX9Settings CEmuX9::FactorySettings(int32_t modelCode)
{
    const CX9Device device(nullptr, modelCode, 1, "", CMACAddress());
    const auto factory = std::make_unique<CX9Settings>();
    device.ResetSettingsRecord(*factory);

    // Every model has two inputs; the program keeps the outputs' gains and delays after them.
    constexpr int kInputs = CX9Settings::kModelInputs;
    CEmuX9Settings s;
    for (int i = 0; i < kInputs; ++i) {
        CEmuX9Input& in = s.inputs[size_t(i)];
        in.gain = EmuObjectOf(factory->gains[size_t(i)]);
        for (int b = 0; b < CX9Settings::kInputBands; ++b)
            in.bands[size_t(b)] = EmuObjectOf(factory->InputBand(i, b));
        // The single input filter takes the program's input high-pass.
        in.filter = EmuObjectOf(factory->InputHighPass(i));
        in.compressor = EmuObjectOf(factory->compressors[size_t(i)]);
        for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
            in.dynamics[size_t(b)] = EmuObjectOf(factory->InputDynamicBand(i, b));
        in.delay = EmuObjectOf(factory->delays[size_t(i)]);
    }
    for (int o = 0; o < CX9Settings::kOutputSlots; ++o) {
        CEmuX9Output& out = s.outputs[size_t(o)];
        // The program's gains and delays put the inputs first, so output o's sit at kInputs + o:
        // output 1's gain is gains[kInputs + 1].
        out.gain = EmuObjectOf(factory->gains[size_t(kInputs + o)]);
        for (int i = 0; i < kInputs; ++i)
            out.matrix[size_t(i)] = EmuObjectOf(factory->MatrixGain(i, o));
        for (int b = 0; b < CX9Settings::kOutputBands; ++b)
            out.bands[size_t(b)] = EmuObjectOf(factory->OutputBand(o, b));
        // High- and low-pass come from their own arrays, not from OutputBand.
        out.highPass = EmuObjectOf(factory->outputHighPass[size_t(o)]);
        out.lowPass = EmuObjectOf(factory->outputLowPass[size_t(o)]);
        for (int b = 0; b < CX9Settings::kDynamicBands; ++b)
            out.dynamics[size_t(b)] = EmuObjectOf(factory->OutputDynamicBand(o, b));
        out.limiter = EmuObjectOf(factory->limiters[size_t(o)]);
        out.delay = EmuObjectOf(factory->delays[size_t(kInputs + o)]);
    }
    return s;
}

// The factory values are made before the lock is taken. Each entry, the current settings and every
// slot alike, has its header saved first, because the assignment overwrites it, and then put back.
void CEmuX9::StartAtFactorySettings()
{
    const CEmuX9Settings factory = FactorySettings(m_model);
    std::lock_guard guard(m_lock);
    for (CEmuX9Settings& settings : m_settings) {
        const std::array<uint8_t, 168> header = settings.header;
        settings = factory;
        settings.header = header;
    }
}
