#pragma once

#include "panels/CIndexBoundListControl.h"

#include <cstdint>
#include <string>

// The users of the edited remote file: each row shows the user's name in its left half and the six-digit PIN in
// its right half. A press selects the user in the model; a double click on the selected user's name or PIN opens
// an in-place editor for that field (the PIN editor takes digits only, six at most). Enter gives the model the
// new text, Esc keeps the old one. The list offers no editor while the selection names no user, and an editor only
// ever holds the selected user's own name or PIN. UI thread only.
class CUserListControl : public CIndexBoundListControl {
public:
    CUserListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t left, int32_t top,
                     int32_t right, int32_t bottom);
    ~CUserListControl() override;

    enum class Field { None, Name, Pin };

    // Empty past the rows.
    std::string GetUserName(int32_t row) const;
    // "%06d"; empty past the rows.
    std::string GetUserPinText(int32_t row) const;
    CIntRect GetUserNameRect(int32_t row) const;
    CIntRect GetUserPinRect(int32_t row) const;
    // Opens the editor of the field over the selected user; false when the selection names no user or an edit
    // is open.
    bool BeginFieldEdit(Field field);
    Field GetEditedField() const { return m_field; }
    bool IsPressed() const { return m_pressed; }

    // CScrollableListControl
    int32_t GetRowCount() const override;
    std::string GetRowText(int32_t row) const override;
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;
    bool CanRenameRow(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& text) override;
    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;

protected:
    // A user list of another owner: names and PINs written at those ids of the list's own device.
    CUserListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t nameId, int32_t pinId,
                     int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The user of the row; null past the users.
    virtual const class CUserInfo* GetUser(int32_t row) const;

private:
    int32_t m_nameId;
    int32_t m_pinId;

    bool m_pressed = false;
    Field m_field = Field::None;
};
