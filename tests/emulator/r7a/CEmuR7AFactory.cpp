// The factory settings of an emulated R7A, taken from the program's own default code for the family so that the
// emulator never keeps a second copy of them.

#include "tests/emulator/r7a/CEmuR7ASettings.h"

#include "devices/r7a/CR7ADevice.h"
#include "devices/shared/CR7ASettings.h"
#include "tests/emulator/EmuProgramObjects.h"

#include <array>
#include <memory>
#include <tuple>

namespace {

template <class To, class From>
void Convert(To& to, const From& from)
{
    static_assert(std::tuple_size_v<To> == std::tuple_size_v<From>, "one emulated object per program object");
    for (size_t n = 0; n < to.size(); ++n)
        to[n] = EmuObjectOf(from[n]);
}

} // namespace

CEmuR7ASettings CEmuR7ASettings::Factory(int32_t modelCode)
{
    const CR7ADevice device(nullptr, modelCode, 1, "", CMACAddress(), nullptr);
    const auto factory = std::make_unique<CR7ASettings>();
    CR7APresetHeader header;
    device.SetDefaultSettings(*factory, header, "Current Settings");

    CEmuR7ASettings s;
    Convert(s.gains, factory->gains);
    Convert(s.delays, factory->delays);
    Convert(s.compressors, factory->compressors);
    Convert(s.dynamicEqs, factory->inputDeq);
    Convert(s.inputEqs, factory->inputPeq);
    Convert(s.inputHighPass, factory->inputHighPass);
    Convert(s.graphicEqs, factory->inputGeq);
    Convert(s.outputEqs, factory->outputPeq);
    Convert(s.outputHighPass, factory->outputHighPass);
    Convert(s.outputLowPass, factory->outputLowPass);
    Convert(s.limiters, factory->limiters);
    Convert(s.matrix, factory->matrix);
    return s;
}
