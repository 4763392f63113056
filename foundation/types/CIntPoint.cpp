/*
 * Integer point helpers plus its archive record: version 1, then x and y as int32; a load of any
 * other version returns with the point unchanged.
 */
#include "foundation/types/CIntPoint.h"

#include "foundation/archive/CXPArchive.h"

CIntPoint::CIntPoint(int32_t x, int32_t y) : x(x), y(y) {}

void CIntPoint::Set(int32_t newX, int32_t newY)
{
    x = newX;
    y = newY;
}

void CIntPoint::Offset(CIntPoint& result, const CIntPoint& other) const
{
    result.x = x + other.x;
    result.y = y + other.y;
}

void CIntPoint::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteInt(x);
            ar.WriteInt(y);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            ar.ReadInt(&x);
            ar.ReadInt(&y);
        }
    } catch (...) {
        // Archive errors stop here, so Serialize never throws; coordinates already read keep their
        // new values.
        ar.LogFailedRecord("Point");
    }
}
