#pragma once

#include "panels/CDeviceTile.h"

// How ZKN52 devices are drawn in the rack sidebar and the system monitor.
// Until the family's panel draws them, its rows and tiles are the empty ones
// of every tile.
class CZKN52Tile : public CDeviceTile {};
