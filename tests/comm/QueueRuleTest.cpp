// Where a new message lands in a device's send queue: the base rule, the DSP families' rule around a bulk read,
// and the wall controllers' rule.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "devices/r7a/CR7ADevice.h"
#include "devices/wall/CW3LDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One queued message: "c<command>" a device-level command, "p<command>" a parameter of object 0; a trailing "*"
// marks it keep-unmerged (as bulk-read requests are, so that the requests for several blocks stay apart).
std::unique_ptr<CDeviceMessage> Step(const std::string& step)
{
    auto message = std::make_unique<CDeviceMessage>(step[0] == 'c' ? DEVICE_OBJECT_INDEX : 0, 0,
                                                    std::stoi(step.substr(1)), 0, true);
    message->SetKeepUnmerged(step.back() == '*');
    return message;
}

std::vector<std::string> Queued(const CDevice& device)
{
    std::vector<std::string> queued;
    for (const auto& message : device.GetQueue())
        queued.push_back((message->GetIndex() == DEVICE_OBJECT_INDEX ? "c" : "p") +
                         std::to_string(message->GetCommand()) + (message->IsKeepUnmerged() ? "*" : ""));
    return queued;
}

struct RuleCase {
    const char* name;
    std::function<std::unique_ptr<CDevice>()> make;
    bool bulkRead;
    std::vector<std::string> steps;
    std::vector<std::string> queued;
};

TEST(QueueRuleTest, EachFamilyPlacesNewMessagesByItsRule)
{
    auto base = [] { return std::make_unique<CDevice>(nullptr, 201, 1, "", CMACAddress()); };
    auto dsp = [] { return std::make_unique<CR7ADevice>(nullptr, 301, 1, "", CMACAddress(), nullptr); };
    auto wall = [] { return std::make_unique<CW3LDevice>(nullptr, 401, 1, "", CMACAddress()); };
    const RuleCase cases[] = {
        {"base: behind the head", base, false, {"c1", "c2", "c3"}, {"c1", "c3", "c2"}},
        {"DSP: appended", dsp, false, {"c1", "c2", "c3"}, {"c1", "c2", "c3"}},
        {"DSP in a bulk read: changes overtake the read in the order they were made, its requests keep their place",
         dsp,
         true,
         {"c120*", "c120*", "p5", "p6", "c120*"},
         {"c120*", "p5", "p6", "c120*", "c120*"}},
        {"DSP in a bulk read: an object-level 120 is a change like any other",
         dsp,
         true,
         {"c120*", "c121", "p120"},
         {"c120*", "c121", "p120"}},
        {"wall: always appended", wall, true, {"c1", "p2", "c120*"}, {"c1", "p2", "c120*"}},
        {"a waiting equal message is replaced", dsp, false, {"c7", "p8", "c7"}, {"p8", "c7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = c.make();
        std::lock_guard lock(device->GetMutex());
        if (c.bulkRead)
            device->BeginBulkRead(3);
        for (const auto& step : c.steps)
            device->QueueMessage(Step(step));
        EXPECT_EQ(Queued(*device), c.queued);
    }
}

} // namespace
