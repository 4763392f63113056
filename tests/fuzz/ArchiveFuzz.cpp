// Feeds arbitrary bytes to every archive reader of the foundation types: each
// record must end quietly on truncated, oversized or unknown input, never
// crash, hang or allocate beyond the data.

#include "core/CFileProperties.h"
#include "foundation/CParamAddress.h"
#include "foundation/archive/CXPArchive.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CIntRect.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/CUTF8String.h"
#include "foundation/types/CUUID.h"
#include "foundation/types/CWindowPlacement.h"
#include "foundation/types/ErrorLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ArchiveFuzz {

int Initialize(int*, char***)
{
    // Nearly every input is damaged and logs a line; on standard error they would bury the fuzzer's own report.
    SetErrorLogWriter([](const std::string&) {});
    return 0;
}

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CXPArchive ar(reinterpret_cast<const char*>(data), int32_t(size));
    // The first byte after the header chooses the order of readers, so that
    // each reader is also exercised at arbitrary stream positions.
    for (int round = 0; round < 64 && ar.GetRemaining() > 0; ++round) {
        char selector = 0;
        ar.ReadByte(&selector);
        try {
            switch (uint8_t(selector) % 12) {
            case 0: {
                CParamAddress a;
                a.Serialize(ar);
                break;
            }
            case 1: {
                CMACAddress m;
                m.Serialize(ar);
                break;
            }
            case 2: {
                CUUID u;
                u.Serialize(ar);
                break;
            }
            case 3: {
                CUTF8String s;
                s.Serialize(ar);
                break;
            }
            case 4: {
                CWindowPlacement p;
                p.Serialize(ar);
                break;
            }
            case 5: {
                CIntRect r;
                r.Serialize(ar);
                break;
            }
            case 6: {
                CIntPoint p;
                p.Serialize(ar);
                break;
            }
            case 7: {
                CColour c;
                c.Serialize(ar);
                break;
            }
            case 8: {
                CFileProperties f;
                f.Serialize(ar);
                break;
            }
            case 9: {
                std::string s;
                ar.ReadString(s);
                break;
            }
            case 10: {
                int32_t i = 0;
                int64_t l = 0;
                ar.ReadInt(&i);
                ar.ReadInt64(&l);
                break;
            }
            default: {
                CUTF8String text, decoded, encoded;
                text.Serialize(ar);
                text.FromBase64(decoded);
                decoded.ToBase64(encoded);
                (void)text.ToWide();
                break;
            }
            }
        } catch (const CArchiveError&) {
            // Raw reads report a refused count this way; records absorb it.
        }
    }
    (void)ar.GetPosition();
    return 0;
}

} // namespace ArchiveFuzz
