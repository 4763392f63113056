#pragma once

#include "panels/CDeviceTile.h"

// How W3L devices are drawn in the rack sidebar and the system monitor.
// Until the family's panel draws them, its rows and tiles are the empty ones
// of every tile.
class CW3LTile : public CDeviceTile {};
