#pragma once
// A two-channel module ("Cabinet": a low and a high channel) loaded through the channel-assignment dialog as a user
// loads it: each channel's row set to an entry of its list, OK pressed, and the warning about the outputs it
// overwrites confirmed.

#include "app/CChannelAssignmentDlg.h"
#include "comm/CDevice.h"
#include "core/CLibraryModule.h"
#include "tests/devices/shared/ModuleData.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <string>

namespace module_data {

// The rows get list entries `lowEntry` and `highEntry` (what an entry stands for is the family's list). Checks that
// the dialog ends with OK after asking twice, and returns the overwrite warning's text (empty when it was not asked).
inline std::string AssignTwoChannelModule(CDevice* device, const ModuleChannel& low, const ModuleChannel& high,
                                          int lowEntry, int highEntry)
{
    CLibraryModule record;
    record.displayName = "Cabinet";
    record.channelCount = 2;
    record.channelNames[0] = low.name;
    record.channelNames[1] = high.name;
    ScopedModalScript script;
    script->ExpectDialog({CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST, lowEntry),
                          CDialogAction::Select(CChannelAssignmentDlg::IDC_FIRST_LIST + 1, highEntry)});
    script->ExpectMessageBox(IDOK);
    CChannelAssignmentDlg dialog(device, ModuleData({low, high}), record, true);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(script->Asked().size(), 2u);
    return script->Asked().size() == 2u ? script->Asked()[1].text : std::string();
}

} // namespace module_data
