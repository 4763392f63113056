// Reaches CThing through the holder's header; names its own local class and mentions CThing in a comment and a
// string only.
#include "core/CThingHolder.h"

namespace {
struct Local {
    CThing thing;
};
const char* kText = "CThing";
}
