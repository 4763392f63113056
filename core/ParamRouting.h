#pragma once
// What controls and panels need of parameter routing, without the whole
// model: the description of one change. Kept free of CCore.h so that widget
// code does not rebuild whenever the model's members change.

#include "core/types/CIntRect.h"

#include <vector>

class CBaseControlPanel;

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
    bool propagateToLinks = true;

    // A user's edit in a panel.
    static CParamChange FromPanel(CBaseControlPanel* panel, std::vector<CIntRect>* dirty)
    {
        return CParamChange{.sourcePanel = panel, .dirtyRects = dirty};
    }
    // A value the model takes without telling the device (a reply, a batch
    // the shell applies); links still repeat it.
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
