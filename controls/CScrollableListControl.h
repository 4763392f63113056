#pragma once

#include "controls/CBaseControl.h"
#include "controls/CListNameEdit.h"
#include "controls/DrawingHelpers.h"
#include "core/CFontSpec.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>

// The base of every drawn list: a framed box of fixed-height text rows with a vertical scroll bar inside its own
// rectangle when the rows do not fit. It scrolls by the bar's arrows, track and thumb, the mouse wheel (the same
// distance per notch in both hosts: three rows) and keeps the selected row in view when the arrow keys move it.
// A press on a row selects it; a double click on a row that may be renamed opens the name editor over it. A
// derived list supplies the rows (count, text), says what selecting and renaming a row mean, and answers
// OnParameterChanged; it calls ClampScroll after its rows change. UI thread only.
class CScrollableListControl : public CBaseControl {
public:
    CScrollableListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t style, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);
    ~CScrollableListControl() override;

    // ---- rows, for derived lists ----

    virtual int32_t GetRowCount() const;
    virtual std::string GetRowText(int32_t row) const;
    // What the name editor starts with for the row; GetRowText by default (lists that number their rows answer
    // the name alone).
    virtual std::string GetRowEditText(int32_t row) const;
    // Where the row's text goes; CalcRowRect by default.
    virtual CIntRect GetRowRect(int32_t row) const;
    // Paints one row: the selection behind the selected row, then its text in GetRowColour.
    virtual void DrawRow(CDC* dc, CGraphics* graphics, int32_t row);
    // The colour the row's text is drawn in; the text colour here. Reads the model, so call it while drawing only.
    virtual CColour GetRowColour(int32_t row) const;
    // A press or an arrow key made the row the selected one. Nothing here.
    virtual void OnRowSelected(int32_t row, std::vector<CIntRect>* dirty);
    // Whether a double click on the row opens the name editor. False here.
    virtual bool CanRenameRow(int32_t row) const;
    // The name editor ended with a new name for the row. Derived lists store it. Nothing here.
    virtual void OnRowRenamed(int32_t row, const std::string& name);

    // ---- selection and scrolling ----

    int32_t GetSelectedRow() const { return m_selectedRow; }
    // Selects the row and scrolls it into view; appends the list's rectangle. Does not call OnRowSelected.
    void SelectRow(int32_t row, std::vector<CIntRect>* dirty);
    // The row under a point (panel coordinates), or -1 outside the rows and over the bar.
    int32_t RowAt(const CIntPoint& point) const;
    int32_t GetScrollPos() const { return m_scroll; }
    void SetScrollPos(int32_t pixels) { m_scroll = pixels; }
    // Keeps the scroll position within the rows and a selected row beyond them at 0.
    void ClampScroll();
    // Pixels per wheel notch at 96 dpi, scaled when used.
    void SetWheelStep(int32_t pixels) { m_wheelStep = pixels; }
    int32_t GetWheelStep() const { return m_wheelStep; }
    bool IsDraggingThumb() const { return m_thumbDragging; }

    // ---- renaming ----

    // Opens the name editor over the row, holding its text, all selected. False when the panel has no window.
    bool BeginRename(int32_t row);
    CListNameEdit& GetNameEditor() { return m_editor; }

    // ---- colours and font ----

    virtual void SetSelectionColour(uint32_t argb) { m_selectionColour = CColour(argb); }
    void SetTextColour(uint32_t argb) { m_textColour = CColour(argb); }
    void SetFrameColour(uint32_t argb) { m_frameColour = CColour(argb); }
    void SetBackgroundColour(uint32_t argb) { m_backgroundColour = CColour(argb); }
    CFontSpec& GetFont() { return m_font; }

    // ---- geometry ----

    int32_t GetRowHeight() const;
    int32_t GetContentHeight() const;
    bool NeedsScrollBar() const;
    CIntRect CalcRowRect(int32_t row) const;
    CIntRect GetScrollBarRect() const;
    CIntRect GetUpArrowRect() const;
    CIntRect GetDownArrowRect() const;
    CIntRect GetThumbRect() const;
    CIntRect GetPageUpRect() const;
    CIntRect GetPageDownRect() const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnKey(UINT key, UINT flags) override;

protected:
    // The rows Draw paints: those at least partly in view; last < first when there are none.
    void GetRowsInView(int32_t* first, int32_t* last) const;
    // Tells the model that the row is the selected one of the parameter at the address (the list's own, unless the
    // list keeps its selection at another parameter) and appends the list's rectangle. Which row a list selects
    // changes only what the panels show, and the system file keeps none of it: the write records no undo step and
    // does not mark the system modified. Renames and value edits in a list go through ChangeValue.
    void SendRowSelection(const CParamAddress& address, int32_t row, std::vector<CIntRect>* dirty);
    // Adds what Draw paints besides the rows themselves (place, resolution, colours, font, scroll, selected row,
    // row count, the bar and its thumb) and gives the rows in view, for a derived list whose AddDrawKey then adds
    // what each of those rows shows. Does not paint.
    void AddListDrawKey(CDrawKey* key, int32_t* first, int32_t* last) const;

    CColour m_textColour{0xFF000000};
    CColour m_frameColour{0xFF000000};
    CColour m_backgroundColour{0xFF000000};
    CColour m_selectionColour{0xFF000000};
    CFontSpec m_font;
    int32_t m_selectedRow = 0;

private:
    CScrollBarParts GetBarParts() const;
    // A press on the bar; true when it lay on the bar.
    bool BarPress(const CIntPoint& point, bool doubleClick, std::vector<CIntRect>* dirty);
    // Moves to the position, limited to the rows; appends the rectangle when it moved.
    void ScrollTo(int32_t pixels, std::vector<CIntRect>* dirty);

    int32_t m_scroll = 0;
    bool m_thumbDragging = false;
    int32_t m_dragStartPos = 0;
    CIntPoint m_dragStartPoint;
    int32_t m_wheelStep; // pixels per notch at 96 dpi
    CListNameEdit m_editor;
};
