#include "core/Messages.h"
#include "core/types/CValue.h"
#include "core/CCore.h"
