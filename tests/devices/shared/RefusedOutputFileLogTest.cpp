// An output-channel file that is refused leaves nothing of itself behind, in the log neither: a file holding a
// value out of range and cut short logs its refusal, and no line tells of a value limited in a block that was
// never taken.

#include "core/CCore.h"
#include "devices/q5m/CQ5MDevice.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/types/CMACAddress.h"
#include "foundation/types/ErrorLog.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/FamilyDevices.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class RefusedOutputFileLogTest : public ::testing::Test {
protected:
    RefusedOutputFileLogTest()
    {
        zkn52 = Add<CZKN52Device>(502, 1);
        r7c = Add<CR7CDevice>(CR7CDevice::kModel, 2);
        q5m = Add<CQ5MDevice>(201, 3);
    }
    ~RefusedOutputFileLogTest() override
    {
        SetErrorLogWriter({});
        core.reset();
    }

    template <class Device>
    Device* Add(std::int32_t model, std::int32_t key)
    {
        return CCoreTestAccess::AddDevice(
            *core, MakeFamilyDevice<Device>(*core, model, key, "Out", CMACAddress(0x02, 0x50, 0, 0, 0, key)));
    }

    std::unique_ptr<CCore> core = std::make_unique<CCore>();
    CZKN52Device* zkn52 = nullptr;
    CR7CDevice* r7c = nullptr;
    CQ5MDevice* q5m = nullptr;
    CScratchFolder folder;
};

TEST_F(RefusedOutputFileLogTest, AFileCutShortLogsItsRefusalAndNoValueLimited)
{
    struct Row {
        const char* name;
        std::function<bool(const std::filesystem::path&)> write;
        // Where the file holds a value that its block's set rule would limit, and that value.
        std::size_t at;
        std::int32_t outOfRange;
        std::function<bool(const std::filesystem::path&)> read;
    };
    const Row rows[] = {
        {"ZKN52 output file", [&](const auto& p) { return zkn52->WriteOutputChannelFile(3, p); }, 12, -20000,
         [&](const auto& p) { return zkn52->LoadOutputChannelFile(4, p); }},
        {"R7C output file", [&](const auto& p) { return r7c->SaveOutputChannelFile(8, p); }, 30, 99000000,
         [&](const auto& p) { return r7c->LoadOutputChannelFile(9, p); }},
        {"Q5M output file imported by the R7C", [&](const auto& p) { return q5m->WriteOutputChannelFile(4, p); }, 12,
         -20000, [&](const auto& p) { return r7c->ImportQ5MOutputChannelFile(10, p); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / "output";
        ASSERT_TRUE(row.write(path));
        const std::vector<char> mended = WithInt(FileBytes(path), row.at, row.outOfRange);
        // Whole, the file loads with the value limited, and says so: the value is one its reader mends.
        WriteBytes(path, mended);
        std::vector<std::string> lines;
        SetErrorLogWriter([&](const std::string& line) { lines.push_back(line); });
        {
            ScopedModalScript script;
            ASSERT_TRUE(row.read(path));
        }
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);

        WriteBytes(path, Truncated(mended));
        lines.clear();
        {
            ScopedModalScript script;
            script->ExpectMessageBox(IDOK);
            EXPECT_FALSE(row.read(path));
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, "Load Failed - Settings file corrupt");
        }
        SetErrorLogWriter({});
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("limited"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("taken as read"), std::string::npos) << lines[0];
    }
}

} // namespace
