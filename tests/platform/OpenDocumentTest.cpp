#include "platform/OpenDocument.h"

#include <gtest/gtest.h>

// Only the refusal is tested: a document that exists would really be handed to the desktop.
TEST(OpenDocumentTest, AMissingDocumentIsReportedAsNotFound)
{
    const auto missing = std::filesystem::temp_directory_path() / "no-such-folder-for-sondera" / "QuickStartGuide.pdf";
    const int result = OpenDocumentWithDesktop(missing);
    EXPECT_EQ(result, kOpenDocumentFileNotFound);
    EXPECT_LE(result, 32);
    EXPECT_LE(OpenDocumentWithDesktop(std::filesystem::temp_directory_path()), 32) << "a folder is no document";
}
