#pragma once
// What a device family (its model code and its panels) needs of the model that holds its devices. The model
// implements it; a family never sees the whole model, so what the families may do to the system is listed here
// and nowhere else.
//
// Threads: UI thread only, except what IDeviceHost allows on any thread.

#include "comm/IDeviceHost.h"
#include "core/ParamRouting.h"
#include "foundation/CParamValue.h"
#include "foundation/FamilyId.h"
#include "foundation/types/CIntRect.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CBaseControlPanel;
struct CPinRequest;
class CDevice;
class CMACAddress;
struct CFamilyClipboard;

class IFamilyHost : public IDeviceHost {
public:
    // ---- values ----

    // The one road of a change (see CCore::SetParamValue): the device's SetValue when the value changed, the links,
    // the modified mark and the repaint of every panel that shows it.
    virtual void SetParamValue(const CParamValue& value, const CParamChange& change) = 0;
    // Asks every open panel and the right panel for the rectangles that show the value's address and has them
    // repainted; does not change the value.
    virtual void NotifyParamChanged(const CParamValue& value, std::vector<CIntRect>* dirtyRects,
                                    CBaseControlPanel* panel) = 0;
    // Posts a repaint of each non-empty rectangle of the panel to the main window.
    virtual void PostPanelRepaint(CBaseControlPanel* panel, const std::vector<CIntRect>& rects) = 0;

    // ---- the shell ----

    // Sends to the main window and returns its answer; 0 without a window.
    virtual LRESULT SendMessageToMainWnd(UINT message, WPARAM wParam = 0) = 0;
    // Opens the panel in a floating window, or raises the window that already shows it. Null does nothing.
    virtual void ShowDevicePanel(CBaseControlPanel* panel) = 0;
    // Whether the right pane shows the system monitor now (tiles repaint only then).
    virtual bool IsMonitorShown() const = 0;
    // Whether the right pane shows the system view now, whose module boxes draw their outputs' levels.
    virtual bool IsSystemViewShown() const = 0;

    // ---- system state ----

    virtual bool IsOnline() const = 0;
    virtual bool IsGlobalMute() const = 0;
    // Empties the undo and redo stacks; posts nothing.
    virtual void ClearUndoRedo() = 0;
    // Whether wrong PINs have shut the device's PIN entry for now; a family that opens a locked panel without asking
    // for the PIN still refuses it then.
    virtual bool IsPinLockedOut(const CDevice& device) const = 0;
    // The device with the key, null when none; a family checks with it that a device survived a modal dialog.
    virtual CDevice* FindDevice(std::int32_t deviceKey) const = 0;
    // The newest firmware file found for the family (by CDevice::GetFamilyId): its version, 0 when none, and path.
    // `line` picks one of the family's further firmware lines (CFamilyTraits::firmwareLines, from 1); 0 is the
    // family's own tag.
    virtual std::int32_t GetNewestFirmwareVersion(FamilyId familyId, int line = 0) const = 0;
    virtual std::filesystem::path GetNewestFirmwarePath(FamilyId familyId, int line = 0) const = 0;
    // Whether a device of the system has the MAC.
    virtual bool HasDeviceWithMAC(const CMACAddress& mac) const = 0;
    // Whether an address may be given to a device: not 0.0.0.0 or unreadable, not one that a device of the system
    // or one of the computer's own adapters has.
    virtual bool IsAddressFree(const std::string& ip) const = 0;
    // Hands an action done on a wall controller (its record, without the controller's leading word) to every
    // other device of the system that is not a wall controller, as a remote-action frame of their own receive
    // handlers. A device removed by an earlier handler is skipped.
    virtual void RelayRemoteAction(const CDevice& from, std::int32_t length, const std::uint8_t* action) = 0;
    // Shows or removes the system view's box of a device's module slot. Nothing without a user interface.
    virtual void ShowModuleObject(std::int32_t deviceKey, const CMACAddress& mac, std::int32_t slot, bool shown) = 0;
    // Queues the payload as a remote-state message, awaiting no reply, to every wall controller of the system.
    virtual void BroadcastToRemoteControllers(int length, const void* data) = 0;

    // ---- the system file ----

    // Told by a family while the system file loads its device's record: what the record holds fails the family's
    // own check, which `check` names. The model gives that device its defaults once its record is read, goes on
    // with the rest of the file and tells the user once which devices were reset. Changes nothing of the device
    // now; does nothing outside a load. UI thread only.
    virtual void RejectLoadedRecord(const CDevice& device, const std::string& check) = 0;

    // ---- clipboards ----

    // Empties every family's clipboard, so that a paste never finds an older copy of another family. Families call
    // it before they copy.
    virtual void ClearClipboards() = 0;
    // The clipboard of the family with that id (CDevice::GetFamilyId).
    virtual CFamilyClipboard& GetClipboard(FamilyId familyId) = 0;

protected:
    ~IFamilyHost() = default;
};

// The one warning box: exclamation icon, OK and Cancel for kind 1, else OK
// only. True when OK was pressed. UI thread only.
bool ShowWarning(int kind, const std::string& utf8Text);

// The "Enter PIN" dialog of the installed user interface; false when the user cancelled or there is no user
// interface. UI thread only.
bool AskDevicePin(CPinRequest& request);
