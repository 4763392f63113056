#pragma once

#include <cstdint>

// The PNG resource of a processor's picture on its system-view tile, by model code; the families whose tiles
// share the picture set call it.
std::uint32_t DspTilePictureId(std::int32_t modelCode);
