#pragma once
// How DrawString lays text out in its rectangle: horizontal alignment, line (vertical)
// alignment, format flags (no-wrap, no-clip, vertical direction) and trimming. Plain data.

#include "platform/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat {
public:
    StringFormat() = default;
    explicit StringFormat(int formatFlags) : m_flags(formatFlags) {}

    Status SetAlignment(StringAlignment align)
    {
        m_alignment = align;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_alignment; }
    Status SetLineAlignment(StringAlignment align)
    {
        m_lineAlignment = align;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }
    Status SetFormatFlags(int flags)
    {
        m_flags = flags;
        return Ok;
    }
    int GetFormatFlags() const { return m_flags; }
    Status SetTrimming(StringTrimming trimming)
    {
        m_trimming = trimming;
        return Ok;
    }
    StringTrimming GetTrimming() const { return m_trimming; }

private:
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    int m_flags = 0;
    StringTrimming m_trimming = StringTrimmingCharacter;
};

} // namespace Gdiplus
