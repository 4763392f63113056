#pragma once

#include "controls/CBaseControl.h"
#include "controls/CLockImage.h"
#include "controls/CValueText.h"
#include "controls/CWinTextEdit.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntPoint.h"

#include <cstdint>
#include <string>

class CImageHolder;

// The value field of the device and system panels: a small box that shows its parameter's value as text in the
// unit of the value's type, and changes it by typing into an in-place editor, by the arrow keys, by the wheel
// (while it has the panel's focus) or by dragging vertically like a fader. The text form itself is CValueText's.
// UI thread only.
class CTextControl : public CBaseControl {
public:
    // Style bits of the field; the bits of the text form are ValueTextStyle's.
    enum Style : int32_t {
        STYLE_DRAG = 0x1,      // dragging changes the value (while the preference allows it)
        STYLE_READ_ONLY = 0x4, // the editor never opens
        STYLE_FRAME = 0x10000,
        STYLE_FILL = 0x20000,
        STYLE_ALIGN_LEFT = 0x40000,   // text and editor left-aligned
        STYLE_ALIGN_RIGHT = 0x100000, // text and editor right-aligned; with both bits the text goes left
        STYLE_ALIGN_TOP = 0x200000,
        STYLE_ALIGN_BOTTOM = 0x800000, // the top bit wins
        STYLE_WRAP = 0x10000000,
    };

    // The fifth argument is not used; panels pass it for the family's own reasons.
    CTextControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t minimum, int32_t maximum,
                 int32_t unused, int32_t style, int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CTextControl() override;

    void SetFontSize(float points);
    void SetTextColour(const CColour& colour);
    void SetFillColour(const CColour& colour) { m_fillColour = colour; }
    void SetFrameColour(const CColour& colour) { m_frameColour = colour; }
    const CColour& GetFrameColour() const { return m_frameColour; }
    // The editor's length limit; 0 means none.
    void SetMaxTextLength(int32_t length) { m_maxTextLength = length; }
    int32_t GetMaxTextLength() const { return m_maxTextLength; }
    // A masked field shows one '*' per character instead of its text, and its editor hides what is typed; the
    // value itself is untouched. Off unless set.
    void SetMasked(bool masked) { m_masked = masked; }
    bool IsMasked() const { return m_masked; }
    // Drawn stretched over the box in place of fill and frame; not owned.
    void SetImage(CImageHolder* image) { m_image = image; }
    const std::string& GetFontFace() const { return m_fontFace; }
    // Hundredths of a point.
    int32_t GetFontSize() const { return m_fontSize; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }

    // The display text of the parameter's current value.
    std::string FormatValueText();
    // Reads typed text and applies the value it gives. One undo step is recorded first, whatever the text holds,
    // so unreadable text still leaves one step (and changes nothing).
    void ParseValueText(const std::string& text);
    // One step up or down (fine with Shift), without an undo step.
    void StepValue(bool up, bool fine);

    // Whether the bound object has a mute (parameter 1) that this field shows.
    bool HasMuteParam() const;
    bool IsMuted();
    int32_t GetValueType();
    bool ShowsUnit() const { return (m_style & VTS_UNIT) != 0; }
    // The colour the text is drawn in now: red while muted, yellow for a gain below its range, dimmed while the
    // parameter cannot be changed, else the text colour. As Refresh found them last.
    const CColour& GetShownTextColour() const { return m_shownColour; }
    // The text drawn now, as Refresh formatted it last.
    const std::string& GetShownText() const { return m_shownText; }
    bool IsEditing() const { return m_editor.IsOpen(); }
    CWinTextEdit& GetEditor() { return m_editor; }
    // Asks the main window to repaint the rectangles of this field's panel: for changes made outside the
    // panel's own event handling (the end of an edit), whose dirty list no host works through.
    void PostRepaint(const std::vector<CIntRect>& rects) const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnKey(UINT key, UINT flags) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    std::string GetClassName() const override;
    bool Matches(const CParamAddress* address) const override;
    void OnEnterKey() override;
    bool AddDrawKey(CDrawKey* key) const override;

private:
    CParamValue CurrentValue();
    // The text form as this field and the preferences set it for the value at hand.
    CValueText TextForm(const CParamValue& value);
    bool IsPhaseBand();
    bool CanDrag() const;
    int32_t TextFlags() const;
    CColour TextColourFor(const CParamValue& value, bool available);

    CColour m_textColour;
    CColour m_frameColour;
    CColour m_fillColour;
    std::string m_fontFace = "Oxygen";
    int32_t m_fontSize = 1000;       // hundredths of a point
    CImageHolder* m_image = nullptr; // not owned
    int32_t m_maximum = 0;
    int32_t m_minimum = 0;
    int32_t m_displayOffset = 0;
    int32_t m_dragTop = 0;
    int32_t m_dragBottom = 0;
    int32_t m_maxTextLength = 0;
    bool m_masked = false;
    CIntPoint m_pressPoint;
    CWinTextEdit m_editor;
    CLockImage m_lockImage;
    // What Draw paints, made by Refresh.
    std::string m_shownText;
    CColour m_shownColour;
};

// The preference "Display Filter Q as Bandwidth". UI thread only.
bool IsQShownAsBandwidth();
