#pragma once

#include "panels/CDeviceTile.h"

// How R7C devices are drawn in the rack sidebar and the system monitor.
// Until the family's panel draws them, its rows and tiles are the empty ones
// of every tile.
class CR7CTile : public CDeviceTile {};
