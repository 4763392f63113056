/*
 * Installed tables sit in one process-wide list that Install appends to and that Uninstall or
 * destruction removes from. TranslateAccelerator walks the list in installation order and sends
 * the first match to that table's target.
 */
#include "platform/CAcceleratorTable.h"

#include "platform/CWindow.h"

#include <algorithm>

namespace {
std::vector<CAcceleratorTable*>& Installed()
{
    static std::vector<CAcceleratorTable*> tables;
    return tables;
}
} // namespace

CAcceleratorTable::~CAcceleratorTable()
{
    Uninstall();
}

std::optional<WORD> CAcceleratorTable::Find(UINT virtualKey, bool shift, bool control, bool alt) const
{
    for (const ACCEL& a : m_entries)
        if (a.key == virtualKey && bool(a.fVirt & FSHIFT) == shift && bool(a.fVirt & FCONTROL) == control &&
            bool(a.fVirt & FALT) == alt)
            return a.cmd;
    return std::nullopt;
}

void CAcceleratorTable::Install(CWindow* target)
{
    // Uninstalling first moves a reinstalled table to the end of the list and never lists it
    // twice; a null target leaves it out.
    Uninstall();
    m_target = target;
    if (target)
        Installed().push_back(this);
}

void CAcceleratorTable::Uninstall()
{
    auto& tables = Installed();
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
    m_target = nullptr;
}

bool CAcceleratorTable::TranslateAccelerator(UINT virtualKey, bool shift, bool control, bool alt)
{
    // A copy: the command may install or remove tables.
    std::vector<CAcceleratorTable*> tables = Installed();
    // When two tables share a key, the one installed earlier wins.
    for (CAcceleratorTable* table : tables) {
        if (auto command = table->Find(virtualKey, shift, control, alt)) {
            table->m_target->SendMessage(WM_COMMAND, MAKELONG(*command, 1), 0);
            return true;
        }
    }
    return false;
}
