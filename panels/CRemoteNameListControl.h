#pragma once

#include "panels/CIndexBoundListControl.h"

#include <cstdint>
#include <string>

class CCore;

// A numbered list of named entries of the edited remote file ("1. " and the name), whose highlighted row is the
// model's selection, read again at every refresh. A press on a row selects it in the model, also when it is
// already the highlighted one; a double click on the selected row opens the in-place editor over its name, and
// Enter gives the model the new name (Esc keeps the old one). With a move id, dragging the pressed mouse over
// the rows asks the model to move the selected entry to the row under the pointer, one row at a time. The model
// renames and moves its selected entry, so the list only ever edits the selected row. UI thread only.
class CRemoteNameListControl : public CIndexBoundListControl {
public:
    // nameId: the name of row r at sub-index r, asked of the list's own device (the system for a system list);
    // renameId: where a new name goes (sub-index = the row); moveId: 0 for a list whose entries are not reordered.
    CRemoteNameListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t nameId,
                           int32_t renameId, int32_t moveId, int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CRemoteNameListControl() override;

    // The model's name of the row; empty past the rows.
    std::string GetName(int32_t row) const;
    bool IsPressed() const { return m_pressed; }
    // Opens the editor over the selected row with its name, all selected. False when the selection names no
    // row (an edit of a missing entry would reach the model) or an edit is already open.
    bool BeginNameEdit();

    // CScrollableListControl
    std::string GetRowText(int32_t row) const override;
    std::string GetRowEditText(int32_t row) const override { return GetName(row); }
    bool CanRenameRow(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& name) override;
    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;

protected:
    // A press inside the row fell on the point, after the row was selected. Nothing here.
    virtual void OnRowPress(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty);
    // The row whose text area holds the point, -1 for none.
    int32_t TextRowAt(const CIntPoint& point) const;
    CCore* GetCore() const;
    // A row's tick box: outlined one device pixel wide inside the box, and when ticked filled 2 device pixels in.
    static void DrawRowBox(CGraphics* graphics, const CIntRect& box, const CColour& outline, const CColour& fill,
                           bool ticked);

private:
    bool IsOnBar(const CIntPoint& point) const;

    int32_t m_nameId;
    int32_t m_renameId;
    int32_t m_moveId;
    bool m_pressed = false;
};
