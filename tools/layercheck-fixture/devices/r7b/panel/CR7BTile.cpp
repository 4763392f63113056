#include "core/CCore.h"
