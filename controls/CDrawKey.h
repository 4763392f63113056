#pragma once

#include "foundation/CParamValue.h"
#include "foundation/types/CColour.h"
#include "foundation/types/CIntRect.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Everything a control's picture follows from, word by word. Two keys that compare equal promise the same
// pixels, so a panel may copy the picture a control drew last instead of drawing it again. The words are kept,
// not hashed: a changed value can never hide behind a collision. UI thread only.
class CDrawKey {
public:
    void Clear() { m_words.clear(); }
    bool IsEmpty() const { return m_words.empty(); }

    CDrawKey& AddWord(uint64_t word)
    {
        m_words.push_back(word);
        return *this;
    }
    CDrawKey& AddInt(int64_t value) { return AddWord(uint64_t(value)); }
    CDrawKey& AddBool(bool value) { return AddWord(value ? 1u : 0u); }
    CDrawKey& AddFloat(float value) { return AddWord(std::bit_cast<uint32_t>(value)); }
    CDrawKey& AddPointer(const void* pointer) { return AddWord(reinterpret_cast<std::uintptr_t>(pointer)); }
    CDrawKey& AddColour(const CColour& colour) { return AddWord(colour.GetARGB()); }
    CDrawKey& AddRect(const CIntRect& r)
    {
        AddWord((uint64_t(uint32_t(r.left)) << 32) | uint32_t(r.top));
        return AddWord((uint64_t(uint32_t(r.right)) << 32) | uint32_t(r.bottom));
    }
    // The length, then the bytes eight to a word.
    CDrawKey& AddText(std::string_view text)
    {
        AddWord(text.size());
        for (std::size_t i = 0; i < text.size(); i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, std::min<std::size_t>(8, text.size() - i));
            AddWord(word);
        }
        return *this;
    }
    // The value's type and contents; its address is left out (a control draws the value, not where it is from).
    CDrawKey& AddValue(const CParamValue& value)
    {
        AddWord((uint64_t(uint32_t(value.GetType())) << 32) | uint32_t(value.GetInt()));
        AddInt(value.GetHundredths());
        return AddText(value.GetText());
    }

    friend bool operator==(const CDrawKey&, const CDrawKey&) = default;

private:
    std::vector<uint64_t> m_words;
};
