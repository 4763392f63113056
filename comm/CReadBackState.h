#pragma once

// What the program owes of reading a device back, and the one read-back under way: the current settings (whole, or
// as the device's notice of a change asks), stored slots and the slot directory alike. Causes owe a read; a
// read-back takes everything owed at once, and only when none is under way, so that the causes that come while one
// runs fold into one more at most, and nothing a read-back reads can keep a slow device reading for ever. The
// device's mutex guards it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CReadBackState {
public:
    // What one read-back reads.
    struct Reads {
        bool whole = false;  // the current settings, whole
        bool notice = false; // the current settings as the device's notice asks (covered by a whole read)
        std::vector<int> slots;
        bool directory = false; // every stored slot again, in place of `slots`
        bool ReadsSettings() const { return whole || notice; }
        bool Empty() const { return !whole && !notice && slots.empty() && !directory; }
    };

    void OweSettings() { m_settingsDue = true; }
    void OweNoticeRead() { m_noticeDue = true; }
    // Owed once, however many causes ask before it is taken.
    void OweSlot(int slot, bool wholeDirectory);

    // The current settings are owed, or the read-back under way reads them.
    bool AreSettingsOwed() const { return m_settingsDue || m_noticeDue || (IsUnderWay() && m_ofSettings); }
    // A read of the slot, or of the whole directory, is owed and not yet taken.
    bool IsSlotOwed(int slot) const;
    bool IsUnderWay() const { return m_waiting > 0; }

    // Everything owed, for one read-back; the current settings only `withSettings` (what the program cannot apply
    // again is read with them, once it was answered), and nothing while a read-back is under way. The slots taken
    // are read from messages numbered after `lastSerial` on (SlotReadSince).
    Reads Take(bool withSettings, std::uint64_t lastSerial);
    // The read-back just queued: its reads are the messages numbered after `after` up to `upTo`, `waiting` of them
    // still unanswered; `settings` where it reads the current settings.
    void Start(std::uint64_t after, std::uint64_t upTo, bool settings, std::size_t waiting);
    // A read numbered `serial` is queued again (+1) or answered (-1): the read-back is under way while one of its
    // own waits.
    void CountRead(std::uint64_t serial, int change);
    bool IsOwnRead(std::uint64_t serial) const { return serial > m_after && serial <= m_upTo; }

    // The serial the messages reading `slot` back follow, while it is remembered as read back.
    std::optional<std::uint64_t> SlotReadSince(int slot) const;
    void ForgetSlotRead(int slot);

    void Clear() { *this = CReadBackState(); }

private:
    bool m_settingsDue = false;
    bool m_noticeDue = false;
    std::vector<int> m_slotsDue;
    bool m_directoryDue = false;
    // The read-back under way: its reads' serials, how many of them wait, and whether it reads the current settings.
    std::uint64_t m_after = 0;
    std::uint64_t m_upTo = 0;
    std::size_t m_waiting = 0;
    bool m_ofSettings = false;
    // The stored slots read back, each with the newest serial when its read was queued.
    std::vector<std::pair<int, std::uint64_t>> m_slotsRead;
};
