#pragma once
// The settings record moved to comm/ so that the R7A importers can read it without a family library linking
// another; include "comm/CQ5MSettings.h".
#include "comm/CQ5MSettings.h"
