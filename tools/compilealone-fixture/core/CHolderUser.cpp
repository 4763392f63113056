// Reaches CThing.h through CThingHolder.h, and keeps a constant that nothing uses.
#include "core/CThingHolder.h"

namespace {

constexpr int kUnused = 3;

} // namespace

int UseHolder()
{
    return CThingHolder{}.thing.value;
}
