/*
 * Builds parameter addresses word by word and moves them through an archive as a version word
 * followed by the six words, in the order of the members.
 */
#include "foundation/CParamAddress.h"

#include "foundation/archive/CXPArchive.h"

CParamAddress::CParamAddress(int32_t deviceKey, int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex,
                             int32_t extra)
{
    // The constructor and Set share one path, so both fill all six words.
    Set(deviceKey, channel, objectType, paramId, subIndex, extra);
}

void CParamAddress::Set(int32_t deviceKey, int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex,
                        int32_t extra)
{
    m_deviceKey = deviceKey;
    m_channel = channel;
    m_objectType = objectType;
    m_paramId = paramId;
    m_subIndex = subIndex;
    m_extra = extra;
}

void CParamAddress::Serialize(CXPArchive& ar)
{
    try {
        // One list of the six words drives both directions, so store and load keep the same order.
        int32_t* const words[] = {&m_deviceKey, &m_channel, &m_objectType, &m_paramId, &m_subIndex, &m_extra};
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            for (int32_t* word : words)
                ar.WriteInt(*word);
        } else if (ar.IsLoading()) {
            int32_t version = 0;
            ar.ReadInt(&version);
            // An unknown version, or a version word cut short, stops reading, and the six words
            // keep what they held.
            if (version != 1)
                return;
            // On a short stream, the bytes that did not arrive and every later word stay as they
            // were, because ReadInt replaces only the bytes that arrived.
            for (int32_t* word : words)
                ar.ReadInt(word);
        }
    } catch (...) {
        ar.LogFailedRecord("Parameter address");
        // A failed record ends here; the words read so far stay.
    }
}
