/*
 * Resets every input and output name to its numbered default, counting from 1.
 */
#include "devices/r7b/CR7BNetworkNames.h"

void CR7BNetworkNames::SetDefaults()
{
    for (int i = 0; i < kNames; ++i) {
        inputs[std::size_t(i)] = "Dante In " + std::to_string(i + 1);
        outputs[std::size_t(i)] = "Dante Out " + std::to_string(i + 1);
    }
}
