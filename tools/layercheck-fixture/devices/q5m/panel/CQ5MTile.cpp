#include "devices/q5m/CQ5MDevice.h"
#include "panels/CDeviceTile.h"
#include "devices/x9/panel/CX9Tile.h"
