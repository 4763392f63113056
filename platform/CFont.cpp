/*
 * Keeps one logical font record and a null flag; GetLogFont copies the record out only after a
 * Create call and before DeleteObject.
 */
#include "platform/CFont.h"

#include "platform/ScreenDpi.h"

#include <QString>

#include <algorithm>
#include <cmath>

bool CFont::CreatePointFont(int tenthsOfPoint, const std::string& face)
{
    LOGFONT lf;
    // Worked number: 90 tenths at 96 dpi gives -lround(90 * 96 / 720) = -12.
    lf.lfHeight = -int(std::lround(double(tenthsOfPoint) * GetDrawingDpi() / 720.0));
    std::u16string wide = QString::fromStdString(face).toStdU16String();
    // At most 31 UTF-16 units are copied, so the terminator written next still fits.
    size_t n = std::min<size_t>(wide.size(), 31);
    std::copy_n(wide.begin(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
    return CreateFontIndirect(&lf);
}

bool CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return false;
    m_logFont = *logFont;
    m_null = false;
    return true;
}

bool CFont::GetLogFont(LOGFONT* logFont) const
{
    if (!logFont || m_null)
        return false;
    *logFont = m_logFont;
    return true;
}

bool CFont::DeleteObject()
{
    m_logFont = LOGFONT();
    m_null = true;
    return true;
}
