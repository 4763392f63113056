#pragma once
// Application-wide keyboard accelerators: a table of keys (virtual key with Ctrl, Alt and Shift)
// and the command ids they send as WM_COMMAND to a target window. An installed table works
// whatever window has the focus, an in-place edit included, but not while a modal window is open
// (it blocks the target); windows' own pre-translation runs first. UI thread only.

#include "platform/WinTypes.h"

#include <optional>
#include <vector>

class CWindow;

struct ACCEL {
    BYTE fVirt = FVIRTKEY; // FCONTROL, FALT, FSHIFT
    WORD key = 0;          // virtual-key code
    WORD cmd = 0;
};

class CAcceleratorTable {
public:
    CAcceleratorTable() = default;
    explicit CAcceleratorTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
    ~CAcceleratorTable();
    CAcceleratorTable(const CAcceleratorTable&) = delete;
    CAcceleratorTable& operator=(const CAcceleratorTable&) = delete;

    void Add(BYTE modifiers, WORD key, WORD command)
    {
        m_entries.push_back({BYTE(modifiers | FVIRTKEY), key, command});
    }
    // The command of the key with exactly these modifiers, if any.
    std::optional<WORD> Find(UINT virtualKey, bool shift, bool control, bool alt) const;

    // From now on the table's keys send WM_COMMAND (wParam = MAKELONG(command, 1)) to target,
    // which must outlive the installation (Uninstall, or the table's destruction).
    void Install(CWindow* target);
    void Uninstall();

    // Sends the command of the first installed table that knows the key; true when one did.
    static bool TranslateAccelerator(UINT virtualKey, bool shift, bool control, bool alt);

private:
    std::vector<ACCEL> m_entries;
    CWindow* m_target = nullptr;
};
