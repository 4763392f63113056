#pragma once
// A paste, a link join or an output-channel file load writes the program's copy of a device's current settings and
// then sends what it changed. Which messages that takes, the messages tell themselves: each message that carries the
// current settings is made before the copy and again after it, and those whose bytes differ go out. So no block the copy reached is left
// unsent, whichever block holds the field it wrote (an output's delay kept with every other delay, a name in the
// header), and no block it left alone is written over what the device holds.

#include <functional>
#include <memory>
#include <vector>

class CDevice;
class CDeviceMessage;

class CChangedSettingsMessages {
public:
    using Messages = std::vector<std::unique_ptr<CDeviceMessage>>;
    // `current` makes the messages that carry the device's current settings, in the order they are sent; it makes
    // the same list, in the same order, every time (an entry may be null where the family sends nothing). Made
    // now, before the change. UI thread.
    explicit CChangedSettingsMessages(std::function<Messages()> current);

    // Queues on `device`, in their order, the messages whose bytes differ from those made before the change; returns
    // how many. Marks nothing: a copy of settings is no edit of the current preset. Takes the device mutex (the
    // caller may hold it already), as QueueMessage asks.
    int QueueChanged(CDevice& device) const;

private:
    std::function<Messages()> m_current;
    Messages m_before;
};
