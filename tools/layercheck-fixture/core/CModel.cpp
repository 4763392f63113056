#include "core/CModel.h"
#include "comm/CDevice.h"
#include "panels/CSidebarView.h"
