/*
 * Holds one CThing by value; including this header also brings in CThing's declaration.
 */
#pragma once

#include "core/CThing.h"

struct CThingHolder {
    CThing thing;
};
