#pragma once

#include "core/CClipboard.h"
#include "foundation/FamilyId.h"
#include "devices/shared/CQ5MPresetHeader.h"
#include "devices/shared/CQ5MSettings.h"
#include "devices/shared/CR7APresetHeader.h"
#include "devices/shared/CR7ASettings.h"
#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7BSettings.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "devices/shared/CR7CSettings.h"
#include "devices/shared/CX9PresetHeader.h"
#include "devices/shared/CX9Settings.h"
#include "devices/shared/CZKN52PresetHeader.h"
#include "devices/shared/CZKN52Settings.h"

// What each family's copy leaves in its clipboard: the whole current settings and header of the device copied
// from; the clipboard's kind and channels say which part of them a paste may take. They are kept together, below
// the families, because a paste may read another family's clipboard (an R7A output takes a Q5M or ZKM61 output,
// a Q5M channel takes an R7A one) and one family's library may not include another's.

class CR7AClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{2}; // the clipboard's key in CCore (the family's id)
    CR7ASettings settings;
    CR7APresetHeader header;
};

class CQ5MClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{1}; // the clipboard's key in CCore (the family's id)
    CQ5MSettings settings;
    CQ5MPresetHeader header;
};

// The eight-input family (ZKM61): its channels are numbered 0-15, outputs 8-15, in `channel`/`secondChannel` too.
class CR7BClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{5}; // the clipboard's key in CCore (the family's id)
    CR7BSettings settings;
    CR7BPresetHeader header;
};

// The two-input family: `channel` is the input copied, `secondChannel` the output channel copied (2-5).
class CX9ClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{3}; // the clipboard's key in CCore (the family's id)
    CX9Settings settings;
    CX9PresetHeader header;
};

// The network output processor family: `secondChannel` is the output copied (0-15).
class CZKN52ClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{6}; // the clipboard's key in CCore (the family's id)
    CZKN52Settings settings;
    CZKN52PresetHeader header;
};

// The family with source slots and FIR taps per output: `channel` is the input copied (0-7), `secondChannel` the
// output channel copied (8-15). The settings are bound to no device's lock records.
class CR7CClipboardContent : public CClipboardContent {
public:
    static constexpr FamilyId kFamilyId{8}; // the clipboard's key in CCore (the family's id)
    CR7CSettings settings;
    CR7CPresetHeader header;
};
