#pragma once
// A device's preset slots, costing what they hold: a slot nobody wrote reads as the device's blank settings and
// keeps no record of its own. A device of a hundred slots of some 45 KB each would otherwise carry megabytes of
// identical factory settings, most of them never stored. What needs a slot as it stands at one moment (a store or
// recall waiting for the device's answer) shares the slot's record rather than copying it: a record shared so is
// never written again, and the slot makes a record of its own when it is next edited.

#include "foundation/archive/CXPArchive.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class Settings>
class CPresetSlots {
public:
    // A slot's settings as they stood when taken (ImageOf); they stay so whatever the slot takes later.
    using Image = std::shared_ptr<const Settings>;

    // `count` slots, every one reading as default-made settings until SetBlank gives the device's own.
    explicit CPresetSlots(std::size_t count) : m_slots(count) {}
    // `count` slots reading as `blank`, which other devices' slots may share: no slot ever writes it. Saves every
    // device a record of its own for what all devices of a family start from.
    CPresetSlots(std::size_t count, std::shared_ptr<Settings> blank) : m_slots(count), m_blank(std::move(blank)) {}

    CPresetSlots(const CPresetSlots&) = delete;
    CPresetSlots& operator=(const CPresetSlots&) = delete;

    std::size_t size() const { return m_slots.size(); }

    // The settings every unwritten slot reads as; slots written before keep what they hold. A copy, not an
    // assignment: the records' assignments keep some of their own limits, which a blank must take over.
    void SetBlank(const Settings& blank) { m_blank = std::make_shared<Settings>(blank); }
    const Settings& GetBlank() const { return *m_blank; }

    // What the slot holds, or the blank settings. Allocates nothing.
    const Settings& operator[](std::size_t slot) const { return m_slots[slot] ? *m_slots[slot] : *m_blank; }
    // The slot's own record for writing, made from the blank settings the first time, and from what it holds when
    // an image shares it. Hold the reference only while nothing takes an image.
    Settings& Edit(std::size_t slot)
    {
        std::shared_ptr<Settings>& own = m_slots[slot];
        if (!own)
            own = std::make_shared<Settings>(*m_blank);
        else if (own.use_count() > 1)
            own = std::make_shared<Settings>(std::as_const(*own));
        return *own;
    }
    // What the slot holds now, shared, not copied. The image of an unwritten slot is the blank settings, which the
    // slot keeps as its own record once it takes the image back (Put).
    Image ImageOf(std::size_t slot) const { return m_slots[slot] ? m_slots[slot] : m_blank; }
    // The slot holds `image` again, sharing it: a store or delete not answered yet puts its slot back this way
    // after every frame the device sends, at no cost. A slot held before gives its record up.
    void Put(std::size_t slot, Image image)
    {
        // Never written through while shared: Edit copies first.
        m_slots[slot] = std::const_pointer_cast<Settings>(std::move(image));
    }
    // Gives the slot's record back: it reads as the blank settings again.
    void Reset(std::size_t slot) { m_slots[slot].reset(); }
    // Whether the slot keeps a record of its own.
    bool IsHeld(std::size_t slot) const { return m_slots[slot] != nullptr; }

    // Loading writes the slot; storing reads it without making it a record of its own.
    void Serialize(std::size_t slot, CXPArchive& archive)
    {
        if (archive.IsLoading())
            Edit(slot).Serialize(archive);
        else
            (m_slots[slot] ? *m_slots[slot] : *m_blank).Serialize(archive);
    }

    // Whether any slot's settings answer the test; the blank settings are tested once for all unwritten slots.
    template <class Test>
    bool AnyOf(Test test) const
    {
        bool blankTested = false;
        for (const auto& slot : m_slots) {
            if (slot) {
                if (test(*slot))
                    return true;
            } else if (!blankTested) {
                blankTested = true;
                if (test(*m_blank))
                    return true;
            }
        }
        return false;
    }

private:
    std::vector<std::shared_ptr<Settings>> m_slots;
    std::shared_ptr<Settings> m_blank = std::make_shared<Settings>();
};
