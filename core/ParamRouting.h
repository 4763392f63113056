#pragma once
// What controls and panels need of parameter routing, without the whole
// model: the description of one change and the few calls a widget makes.
// Kept free of CCore.h so that widget code neither sees the model's
// members nor rebuilds whenever they change.

#include "foundation/CParamValue.h"
#include "foundation/types/CIntRect.h"

#include <vector>

class CAppPreferences;
class CBaseControlPanel;
class CCore;
class CDevice;

// How one new value travels: who made it, whether the device hears of it,
// whether it may be merged with a waiting message, whether links repeat it.
// The defaults are a user's edit: sent, mergeable, repeated on the links.
struct CParamChange {
    // The panel the change came from; only compared, never called.
    CBaseControlPanel* sourcePanel = nullptr;
    // The event's dirty list, handed on to the links; may be null.
    std::vector<CIntRect>* dirtyRects = nullptr;
    // False for values that came from the device or a file: the model takes
    // them, the device is not told again.
    bool sendToDevice = true;
    // True keeps the message from replacing an equal one that waits in the
    // device's queue.
    bool keepUnmerged = false;
    // Repeats the change on the links' other members; only a change sent to
    // the device is repeated.
    bool propagateToLinks = true;
    // True for a change of what a panel shows only (a page, a view, a selected channel): the system file keeps
    // nothing of it, so it does not mark the system modified.
    bool viewOnly = false;

    // A user's edit in a panel.
    static CParamChange FromPanel(CBaseControlPanel* panel, std::vector<CIntRect>* dirty)
    {
        return CParamChange{.sourcePanel = panel, .dirtyRects = dirty};
    }
    // A value the model takes without telling the device (a device's report,
    // a batch the shell applies). Links do not repeat it: a member would hold
    // a value its own device was never told.
    static CParamChange NotSent(std::vector<CIntRect>* dirty)
    {
        return CParamChange{.dirtyRects = dirty, .sendToDevice = false};
    }
    // The same change as a link repeats it on another member: it spreads no further.
    CParamChange OnLinkedMember() const
    {
        CParamChange copy = *this;
        copy.propagateToLinks = false;
        return copy;
    }
};

// The calls go to the one model instance (CCore::Get) and do nothing, or
// answer the default, without one. UI thread only.
namespace ParamRouting {

// CCore::SetParamValue: the one road of a change.
void SetParamValue(const CParamValue& value, const CParamChange& change);
// The current value; the default value when the address names nothing.
CParamValue GetParamValue(const CParamAddress& address);
// Whether the user may change the parameter now.
bool IsParamAvailable(const CParamAddress& address);
// Whether a control bound to the address must not show its value.
bool IsParamHidden(const CParamAddress& address);
// Whether the device shows the parameter as locked (a padlock over it);
// never for the system or an address without a device.
bool IsParamLocked(const CParamAddress& address);
// The device with the key, for what a control shows of the device itself
// (its model); null for the system, an unknown key or without a model.
CDevice* FindDevice(int32_t deviceKey);
// Records one undo step that keeps the parameter's present value, for the change the caller makes next: a change
// of it that the device refuses takes the step back (CCore::RecordUndoStep).
void RecordUndoStep(const CParamAddress& address);
// One undo step that keeps the present values of all of them (a drag that
// moves several parameters of a band); nothing for an empty list.
void RecordUndoStep(const std::vector<CParamAddress>& addresses);
// Asks the open panels to repaint what shows the value's address; changes nothing.
void NotifyParamChanged(const CParamValue& value);
// Posts the panel's rectangles to the main window to be repainted there, for
// changes made outside a host's event handling (whose dirty list no host
// works through). Empty rectangles are skipped.
void PostPanelRepaint(CBaseControlPanel* panel, const std::vector<CIntRect>& rects);
// The preferences values are shown with; null without a model.
const CAppPreferences* GetPreferences();
// The owner's batch flags (CCore::IsDeferRedraw, CCore::IsOverlayRedraw);
// false without an owner.
bool IsRedrawDeferred(const CCore* owner);
bool IsOverlayRedraw(const CCore* owner);

} // namespace ParamRouting
