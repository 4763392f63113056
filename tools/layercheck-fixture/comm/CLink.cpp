#include "foundation/Messages.h"
#include "foundation/types/CValue.h"
#include "core/CCore.h"
