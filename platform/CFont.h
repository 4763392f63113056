#pragma once
// A GDI font for windows that draw their own text (in-place edits, dialog controls): a logical
// font record, made from a point size or given whole.

#include "platform/WinTypes.h"

#include <string>

class CFont {
public:
    // Size in tenths of a point at the screen's resolution (90 = 9 pt).
    bool CreatePointFont(int tenthsOfPoint, const std::string& face);
    bool CreateFontIndirect(const LOGFONT* logFont);
    bool GetLogFont(LOGFONT* logFont) const;
    bool DeleteObject();
    bool IsNull() const { return m_null; }

private:
    LOGFONT m_logFont;
    bool m_null = true;
};
