#include "devices/q5m/panel/CQ5MTile.h"
#include "platform/testing/CInputSimulator.h"
