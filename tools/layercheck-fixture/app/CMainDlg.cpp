#include "devices/q5m/panel/CQ5MTile.h"
#include "devices/shared/panel/CDspPanelBase.h"
#include "devices/shared/CQ5MSettings.h"
#include "platform/testing/CInputSimulator.h"
