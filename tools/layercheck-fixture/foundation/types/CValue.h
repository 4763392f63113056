#include "platform/WinTypes.h"
#include "core/CCore.h"
