/*
 * Empties a library module record field by field, or empties it and then writes in the factory
 * module for a slot numbered from 0, so nothing left from earlier content survives.
 */
#include "devices/shared/R7CModuleSlots.h"

#include "core/CLibraryModule.h"

#include <string>

void ClearModule(CLibraryModule& module)
{
    module.firstText.clear();
    module.displayName.clear();
    module.thirdText.clear();
    for (std::string& name : module.channelNames)
        name.clear();
    module.channelBytes.fill(std::uint8_t(0xFF));
    module.channelCount = 0;
    module.identifier = CUUID(true);
    module.valueD = 0;
    module.password.clear();
    module.valuesEToH = {0, 0, 0, 0};
    module.flag = 0;
    module.valueI = 0;
    module.gain.SetDefaults();
    module.delay.SetDefaults();
}

void InitDefaultModule(CLibraryModule& module, int slot)
{
    ClearModule(module);
    module.firstText = "Module " + std::to_string(slot + 1);
    module.displayName = "Default 1-Way Module";
    module.channelNames[0] = "Output " + std::to_string(slot + 1);
    module.thirdText = "Module notes";
    module.channelBytes[0] = std::uint8_t(std::int8_t(slot));
    module.channelCount = 1;
    boost::uuids::uuid id{};
    // Slot 0 gets last byte 1, slot 1 gets 2, and so on, so each slot's factory module has a
    // different identifier.
    id.data[15] = std::uint8_t(slot + 1);
    module.identifier = CUUID(id);
    module.valuesEToH = {1, 0, 0, 0};
}
