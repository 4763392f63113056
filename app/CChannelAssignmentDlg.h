#pragma once
// Assigns each channel of a module to a distinct output channel of the device
// before the module is loaded: one row per module channel, each a list of
// "Unassigned" and the device's outputs; an output chosen in one row is not
// offered in the others. OK loads the module when every row is assigned and
// the device accepts the assignment; otherwise the dialog stays open without
// a message. UI thread only.

#include "comm/CDevice.h"
#include "core/CLibraryModule.h"
#include "platform/CDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CChannelAssignmentDlg : public CDialog {
public:
    static constexpr std::uint32_t kTemplateId = 349;
    static constexpr int IDC_HEADING = 1758;
    static constexpr int IDC_FIRST_LABEL = 1752;
    static constexpr int IDC_FIRST_LIST = 1746;
    static constexpr int kRows = 6;

    // Without module data only an R7C device can load (from its slots, by
    // the path). unlocked: the module has no password or it was given.
    CChannelAssignmentDlg(CDevice* device, std::vector<std::uint8_t> moduleData, CLibraryModule module, bool unlocked,
                          CWnd* parent = nullptr);

    void SetModulePath(std::string path) { m_path = std::move(path); }
    // The device output chosen for each module channel, -1 unassigned.
    const ModuleChannels& GetChoices() const { return m_choices; }

    // Any row's list changed: takes every row's choice and offers each
    // output in one row only.
    void OnChannelSelected();

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int ShownRows() const;
    // Empties the row's list and offers "Unassigned" and every output not
    // chosen in another row; selects the row's own choice.
    void FillList(int row);

    CDevice* m_device = nullptr; // not owned
    std::vector<std::uint8_t> m_data;
    CLibraryModule m_module;
    bool m_unlocked = false;
    std::string m_path;
    ModuleChannels m_choices;
};
