// Compiles alone: it includes what it names.
#include "core/CThing.h"

int MakeThingValue()
{
    return CThing{}.value;
}
