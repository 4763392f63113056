/*
 * Holds one default-constructed CThing together with a kind that starts as Plain.
 */
#pragma once

#include "core/CThing.h"

#include <cstddef>

struct CThingHolder {
    CThing thing;
    CThingKind kind = CThingKind::Plain;
};
