/*
 * Tests ParseInt, which skips leading whitespace, takes an optional sign and decimal digits, and
 * stops at the first other character. When no digit is found it throws std::invalid_argument, and
 * for values outside int32 it throws std::out_of_range, with the texts std::stoi uses.
 */
#include "foundation/types/ParseInt.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ParseInt, ReadsTheLeadingDecimalNumber)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading stops at the first non-digit, so "3.9" gives 3 and "0x1F" gives 0.
    const Case cases[] = {
        {" -42abc", -42},           {"17", 17},  {"+8", 8}, {"\t\n 0012x", 12}, {"3.9", 3}, {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"0x1F", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

TEST(ParseInt, NoDigitRaisesInvalidArgument)
{
    // A sign alone or only whitespace counts as no digit.
    for (const char* text : {"abc", "", "  ", "-", "+x"}) {
        try {
            ParseInt(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid stoi argument");
        }
    }
}

TEST(ParseInt, ValueOutsideInt32RaisesOutOfRange)
{
    for (const char* text : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        try {
            ParseInt(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "stoi argument out of range");
        }
    }
}

} // namespace
