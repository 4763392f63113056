#pragma once
// A dialog template: the dialog's caption, size and font, and a table of controls (id, kind,
// text, rectangle in dialog units, style). Kept as our own JSON files in resources/dialogs/<id>.json:
//
//   { "caption": "Lock Settings", "width": 186, "height": 95, "font": "MS Shell Dlg", "pointSize": 8,
//     "controls": [
//       { "id": 1306, "kind": "edit", "rect": [7, 7, 100, 14], "style": ["password"], "limit": 16 },
//       { "id": 1307, "kind": "check", "text": "Lock Limiter", "rect": [7, 25, 80, 10] },
//       { "id": 1, "kind": "button", "text": "Save", "rect": [75, 74, 50, 14], "style": ["default"] } ] }
//
// rect is x, y, width, height in dialog units. Kinds: static, group, edit, button, check, radio,
// combo, list, progress, spin, picture. Styles: readonly, multiline, password, number (digits only),
// default, disabled, hidden, group (starts a radio group), sort, editable (a combo box one can type in;
// others are drop-down lists), textleft (a check box's text stands left of its box, which takes the
// right end of the control).
// Other keys: "limit" (edit length), "items" (combo and list entries), "image" (picture resource id),
// "min"/"max" (progress and spin range), "buddy" (the edit a spin control steps).

#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DialogControlKind { Static, Group, Edit, Button, Check, Radio, Combo, List, Progress, Spin, Picture };

enum DialogControlStyle : std::uint32_t {
    DCS_READONLY = 0x0001,
    DCS_MULTILINE = 0x0002,
    DCS_PASSWORD = 0x0004,
    DCS_NUMBER = 0x0008,
    DCS_DEFAULT = 0x0010,
    DCS_DISABLED = 0x0020,
    DCS_HIDDEN = 0x0040,
    DCS_GROUP = 0x0080,
    DCS_SORT = 0x0100,
    DCS_EDITABLE = 0x0200,
    DCS_TEXT_LEFT = 0x0400,
};

struct CDialogControlTemplate {
    int id = -1;
    DialogControlKind kind = DialogControlKind::Static;
    std::string text;
    RECT rect; // left, top, right, bottom in dialog units
    std::uint32_t style = 0;
    int limit = 0;
    std::vector<std::string> items;
    std::uint32_t image = 0;
    int minimum = 0;
    int maximum = 100;
    int buddy = 0;
};

// Dialog units to pixels for one font, as Windows maps them: x in quarters of the font's average
// character width, y in eighths of its height.
struct CDialogUnits {
    double baseX = 6;  // pixels
    double baseY = 13; // pixels

    int X(int dialogUnits) const;
    int Y(int dialogUnits) const;
    RECT Map(const RECT& dialogUnits) const;
};

struct CDialogTemplate {
    std::uint32_t id = 0;
    std::string caption;
    int width = 0;  // dialog units
    int height = 0; // dialog units
    std::string font = "MS Shell Dlg";
    int pointSize = 8;
    std::vector<CDialogControlTemplate> controls;

    // The template resources/dialogs/<id>.json; nothing when it is missing or malformed.
    static std::optional<CDialogTemplate> Load(std::uint32_t id);
    // A template from its JSON text; nothing when it is malformed (error says why).
    static std::optional<CDialogTemplate> Parse(const std::string& json, std::string* error = nullptr);

    const CDialogControlTemplate* FindControl(int id) const;
    // The base units of the font the dialog shows, measured from that font at the screen resolution
    // (so a label the template made wide enough for its text stays wide enough in any face). The
    // font is the template's face at its point size; Windows' logical face "MS Shell Dlg", or any
    // face that is not installed, stands for the desktop's interface face.
    CDialogUnits Units() const;
    // Dialog units to pixels with Units(); each call measures the font again.
    RECT MapDialogRect(const RECT& dialogUnits) const;
    int MapX(int dialogUnits) const;
    int MapY(int dialogUnits) const;
};

const char* DialogControlKindName(DialogControlKind kind);
