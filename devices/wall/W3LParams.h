#pragma once
// The device-level parameters of the W3L: the address {device key, -1, 0, id, sub-index, extra} through which its
// panel reads values and runs commands. Most ids are commands: setting one edits a page or a setting of the
// controller.
// The ids both wall controllers give the same meaning are in WallParams.h; here are the W3L's own.

#include "devices/wall/WallParams.h"

#include <cstdint>

enum W3LParamId : std::int32_t {
    W3L_PARAM_SET_BITMAP = 27,
    W3L_PARAM_ADD_PAGE = 51,
    W3L_PARAM_IP_ADVANCED = 52,
    W3L_PARAM_DHCP = 53,
    W3L_PARAM_IP_ADDRESS = 54,
    W3L_PARAM_SUBNET_PREFIX = 55,
    W3L_PARAM_APPLY_IP = 56,
};
