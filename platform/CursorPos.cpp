/*
 * Copies Qt's global cursor position into the caller's POINT; a null pointer returns false.
 */
#include "platform/CursorPos.h"

#include <QCursor>
#include <QPoint>

bool GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return false;
    const QPoint position = QCursor::pos();
    point->x = position.x();
    point->y = position.y();
    return true;
}
