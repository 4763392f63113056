#include "core/CCore.h"
#include "core/IFamilyHost.h"
