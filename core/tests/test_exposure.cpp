#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tavrix/rc/ec2/factors.hpp"

using namespace tavrix::rc::ec2;

// EN 1992-1-1 Table 4.1 (names), Table 7.1N (w_max: 0.4 mm for X0 and XC1, 0.3 mm for the
// others in reinforced members, 0.2 mm for bonded prestressed members) and its decompression
// rule (quasi-permanent for XC2-XC4, frequent for XD and XS).
TEST(Exposure, EveryClassAndItsRules) {
    const struct {
        const char* name;
        double w_max;
        const char* decompression;  // null: no rule
    } table[] = {
        {"X0", 0.4, nullptr},          {"XC1", 0.4, nullptr},         {"XC2", 0.3, "quasi_permanent"},
        {"XC3", 0.3, "quasi_permanent"}, {"XC4", 0.3, "quasi_permanent"}, {"XD1", 0.3, "frequent"},
        {"XD2", 0.3, "frequent"},      {"XD3", 0.3, "frequent"},      {"XS1", 0.3, "frequent"},
        {"XS2", 0.3, "frequent"},      {"XS3", 0.3, "frequent"},      {"XF1", 0.3, nullptr},
        {"XF2", 0.3, nullptr},         {"XF3", 0.3, nullptr},         {"XF4", 0.3, nullptr},
        {"XA1", 0.3, nullptr},         {"XA2", 0.3, nullptr},         {"XA3", 0.3, nullptr},
    };
    static_assert(std::size(table) == kExposureClassCount);
    for (int code = 0; code < kExposureClassCount; ++code) {
        const auto& row = table[code];
        SCOPED_TRACE(row.name);
        const auto parsed = exposure_from_name(row.name);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(static_cast<int>(*parsed), code);
        EXPECT_EQ(exposure_name(*parsed), row.name);
        EXPECT_EQ(crack_width_limit(*parsed), row.w_max);
        EXPECT_EQ(crack_width_limit_prestressed(*parsed), 0.2);
        const auto rule = decompression(*parsed);
        if (row.decompression) {
            ASSERT_TRUE(rule.has_value());
            EXPECT_EQ(combination_name(*rule), row.decompression);
        } else {
            EXPECT_FALSE(rule.has_value());
        }
    }
}

// The engine lookup is exact; case folding belongs to the word parser of the Python surface.
TEST(Exposure, NamesAreExact) {
    EXPECT_EQ(exposure_from_name("XA3"), ExposureClass::XA3);
    for (const char* name : {"xd1", "XD4", "XC0", "XC1 ", " XC1", "", "X", "XC12"})
        EXPECT_FALSE(exposure_from_name(name).has_value()) << name;
}
