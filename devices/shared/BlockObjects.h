#pragma once
// The objects of a parameter block travel one after another; a filter may travel in its short form (its filter
// part only). These write and read one object either way and return the bytes it spans.

#include <cstdint>
#include <string>
#include <utility>

class CParamValue;
class CProcObj;

int WriteBlockObject(CProcObj& object, bool isShort, std::uint8_t* at);

// Whether `value`, set on `object` as the model sets it, leaves the object within the ranges its validity test
// demands: a device's report of one value is held to the rule its blocks are. The object is left as it was; the
// caller sets the value through the model when the answer is yes.
bool KeepsObjectValid(const CProcObj& object, const CParamValue& value);

// Reads the object images of one parameter block from a device, one after another from `data`. The state a device
// gives the program is held to the rule its files and snapshots are held to: an image whose values the object's
// validity test refuses is not taken, the object keeps what it held (so the settings stay ones that can be saved
// and loaded back), and the objects behind it are still read. Logs once, when it ends, how many it refused. The
// caller has checked that `data` holds the whole block.
class CBlockObjectReader {
public:
    CBlockObjectReader(std::string what, const std::uint8_t* data) : m_what(std::move(what)), m_at(data) {}
    ~CBlockObjectReader();
    CBlockObjectReader(const CBlockObjectReader&) = delete;
    CBlockObjectReader& operator=(const CBlockObjectReader&) = delete;

    // Reads the next object's image and moves past it, taken or not.
    void Read(CProcObj& object, bool isShort);
    int GetRefused() const { return m_refused; }

private:
    std::string m_what;
    const std::uint8_t* m_at;
    int m_refused = 0;
};
