// Calls a function that only the file before it in the batch declares, by defining it.
#include "core/CThingHolder.h"

int CountHolder(const CSpare* spare)
{
    return MakeThingValue() + CThingHolder{}.thing.value + (spare ? 1 : 0);
}
