/*
 * Archives the window placement: the version word, the flags and the show command, then the three
 * positions as their own records, all in one guarded block that logs any failure.
 */
#include "foundation/types/CWindowPlacement.h"

#include "foundation/archive/CXPArchive.h"

CWindowPlacement::CWindowPlacement() : minPosition(-1, -1), maxPosition(-1, -1), normalPosition(-1, -1, 500, 500) {}

void CWindowPlacement::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteInt(flags);
            ar.WriteInt(showCommand);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            if (version != 1)
                return;
            ar.ReadInt(&flags);
            ar.ReadInt(&showCommand);
        } else {
            // An archive that is neither storing nor loading touches none of the sub-records.
            return;
        }
        minPosition.Serialize(ar);
        maxPosition.Serialize(ar);
        normalPosition.Serialize(ar);
    } catch (...) {
        ar.LogFailedRecord("Window placement");
    }
}
