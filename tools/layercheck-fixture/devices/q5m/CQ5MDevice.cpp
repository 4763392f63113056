#include "core/IFamilyHost.h"
#include "controls/CKnob.h"
#include "devices/q5m/panel/CQ5MTile.h"
