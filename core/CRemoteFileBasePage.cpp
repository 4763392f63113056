/*
 * Reads and writes the fields every page shares as a version-1 record, ahead of whatever part a
 * page kind adds.
 */
#include "core/CRemoteFileBasePage.h"

#include "foundation/archive/CXPArchive.h"

CRemoteFileBasePage::CRemoteFileBasePage() : m_id(false) {}

bool CRemoteFileBasePage::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            ar.WriteString(m_name);
            m_id.Serialize(ar);
            ar.WriteUInt(m_userMask);
            return ar.IsGood();
        }
        int32_t version = 0;
        ar.ReadInt(&version);
        // Another version returns before the name is read, so name, id and mask keep their values.
        if (version != 1)
            return false;
        ar.ReadString(m_name);
        m_id.Serialize(ar);
        ar.ReadUInt(&m_userMask);
        return ar.IsGood();
    } catch (...) {
        ar.LogFailedRecord("Remote file page");
        return false;
    }
}
