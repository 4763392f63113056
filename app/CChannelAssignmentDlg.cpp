/*
 * Lets the user route each module channel, up to six rows, to a device output through per-row
 * drop-down lists. Each list entry carries its output number as item data. A selection in any row
 * goes to OnChannelSelected, which reads back every row's choice and then refills all rows through
 * FillList, so an output taken in one row disappears from the others. OK checks that every row is
 * assigned and that the device accepts the routing, then loads the module either from the held
 * data or from the device's slots by path.
 */
#include "app/CChannelAssignmentDlg.h"

#include "devices/r7c/CR7CDevice.h"

#include <algorithm>
#include <cstdio>

namespace {

// List entries carry their output number + 1, so that "Unassigned" is 0.
std::uintptr_t EntryData(int output)
{
    // For example, output 0 is stored as 1, output 5 as 6, and "Unassigned" (-1) as 0.
    // OnChannelSelected subtracts 1 to get the choice back.
    return std::uintptr_t(output + 1);
}

} // namespace

CChannelAssignmentDlg::CChannelAssignmentDlg(CDevice* device, std::vector<std::uint8_t> moduleData,
                                             CLibraryModule module, bool unlocked, CWnd* parent)
    : CDialog(kTemplateId, parent),
      m_device(device),
      m_data(std::move(moduleData)),
      m_module(std::move(module)),
      m_unlocked(unlocked)
{
    // Every row starts unassigned, so each list first selects "Unassigned".
    m_choices.fill(-1);
    for (int row = 0; row < kRows; ++row)
        OnSelChange(IDC_FIRST_LIST + row, [this] { OnChannelSelected(); });
}

int CChannelAssignmentDlg::ShownRows() const
{
    // For example, a module with 8 channels shows 6 rows, and a negative count shows none. The
    // rows past this count are hidden, and their choices stay -1.
    return std::clamp(m_module.channelCount, 0, kRows);
}

bool CChannelAssignmentDlg::OnInitDialog()
{
    SetDlgItemText(IDC_HEADING, m_module.displayName + " channel routing");
    for (int row = 0; row < kRows; ++row) {
        const bool shown = row < ShownRows();
        ShowDlgItem(IDC_FIRST_LABEL + row, shown);
        ShowDlgItem(IDC_FIRST_LIST + row, shown);
        if (shown) {
            SetDlgItemText(IDC_FIRST_LABEL + row, m_module.channelNames[size_t(row)]);
            FillList(row);
        }
    }
    return true;
}

void CChannelAssignmentDlg::FillList(int row)
{
    const int id = IDC_FIRST_LIST + row;
    ResetContent(id);
    SetItemData(id, AddString(id, "Unassigned"), EntryData(-1));
    // Without a device, each list offers only "Unassigned".
    const int outputs = m_device ? m_device->GetOutputCount() : 0;
    for (int output = 0; output < outputs; ++output) {
        // An output is skipped when another shown row has chosen it. The row's own choice stays
        // listed so it can remain selected. A choice of -1 never equals an output, so unassigned
        // rows block nothing.
        const bool takenElsewhere = std::any_of(m_choices.begin(), m_choices.begin() + ShownRows(),
                                                [&](int32_t c) { return c == output && c != m_choices[size_t(row)]; });
        if (takenElsewhere)
            continue;
        char text[32];
        std::snprintf(text, sizeof text, "Channel %02d", output + 1);
        SetItemData(id, AddString(id, text), EntryData(output));
    }
    // The entry whose data matches the row's choice is always present, because it is either
    // "Unassigned" or the row's own output, which is never filtered out.
    for (int i = 0; i < GetCount(id); ++i)
        if (GetItemData(id, i) == EntryData(m_choices[size_t(row)]))
            SetCurSel(id, i);
}

void CChannelAssignmentDlg::OnChannelSelected()
{
    for (int row = 0; row < ShownRows(); ++row) {
        const int id = IDC_FIRST_LIST + row;
        // A list with no selection (-1) keeps the row's previous choice.
        const int selected = GetCurSel(id);
        if (selected >= 0)
            m_choices[size_t(row)] = int32_t(GetItemData(id, selected)) - 1;
    }
    // All rows are refilled after all choices are read, so each list excludes the final choices of
    // the other rows.
    for (int row = 0; row < ShownRows(); ++row)
        FillList(row);
}

void CChannelAssignmentDlg::OnOK()
{
    const int rows = ShownRows();
    // OK does nothing while any shown row is unassigned. The dialog stays open.
    if (std::any_of(m_choices.begin(), m_choices.begin() + rows, [](int32_t c) { return c < 0; }))
        return;
    if (!m_device || !m_device->CanLoadModule(rows, m_choices))
        return;
    // The module data is moved into the device, so m_data is empty after a successful load.
    if (!m_data.empty()) {
        m_device->LoadModule(std::move(m_data), m_choices, m_unlocked);
    } else if (m_device->GetFamilyId() == CR7CDevice::FAMILY_ID) {
        m_device->LoadModuleToSlots(m_path, m_choices, m_unlocked);
    } else {
        return;
    }
    EndDialog(IDOK);
}
