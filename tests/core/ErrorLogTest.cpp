/*
 * Checks where LogError lines go: to standard error while no CCore exists, into the model's log
 * while one lives, and back to standard error after it is destroyed.
 */
#include "foundation/types/ErrorLog.h"

#include "core/CCore.h"
#include "foundation/types/CUTF8String.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The data claims 0x7FFFFFF0 bytes but holds only "abc"; Serialize must notice the shortfall and,
// with no model, say so on stderr.
TEST(ErrorLog, WithoutAModelARecordThatEndsEarlyIsNamedOnStandardError)
{
    // A text record claiming two gigabytes over three bytes of data.
    const auto bytes = GoldenBytes().Header().Int(1).Int(0x7FFFFFF0).Text("abc").Get();
    CXPArchive in(bytes.data(), int32_t(bytes.size()));
    CUTF8String text("before");
    testing::internal::CaptureStderr();
    text.Serialize(in);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Text record not read whole: archive count larger than the data left\n");
}

TEST(ErrorLog, TheModelTakesTheLinesIntoItsLogAndGivesThemBackWhenItGoes)
{
    auto core = std::make_unique<CCore>();
    testing::internal::CaptureStderr();
    LogError("while the model lives");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The model stores the line after a " - " and ends it with CRLF.
    EXPECT_NE(core->GetLog().GetContent().find(" - while the model lives\r\n"), std::string::npos);

    // Destroying the model sends later lines back to stderr.
    core.reset();
    testing::internal::CaptureStderr();
    LogError("after the model");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after the model\n");
}

} // namespace
