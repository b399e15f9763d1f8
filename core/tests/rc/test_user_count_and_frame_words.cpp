// The user-count guard and the effort-frame words.
#include <gtest/gtest.h>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/user_count.hpp"

using namespace tavrix;

// The default limit is 1,000,000: 0 and the limit itself pass, while 5,000,000 is refused as
// UnsupportedOperation with a message naming the argument, its value and the limit.
TEST(UserCount, AcceptsUpToTheLimitAndNamesArgumentValueAndLimitBeyondIt) {
    EXPECT_TRUE(check_user_count("n_points", 0).has_value());
    EXPECT_TRUE(check_user_count("n_points", 1'000'000).has_value());
    const auto r = check_user_count("n_tendons", 5'000'000);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(r.error().message(), "unsupported operation: n_tendons 5000000 exceeds the supported maximum 1000000");
    // A third argument replaces the default limit, and the largest 64-bit value appears in full in
    // detail, which lacks the message prefix.
    const auto big = check_user_count("stations", UINT64_MAX, 10'000'000);
    ASSERT_FALSE(big.has_value());
    EXPECT_EQ(big.error().detail, "stations 18446744073709551615 exceeds the supported maximum 10000000");
}

TEST(FrameWords, EveryAliasIsFoldedByAsciiCaseAndNothingIsTrimmed) {
    using K = rc::EffortFrame::Kind;
    // Each alias maps to one of three kinds in any ASCII case, including geometric and drawing.
    const std::pair<const char*, K> table[] = {
        {"brut", K::Gross},        {"BRUT", K::Gross},     {"Brut", K::Gross},
        {"net", K::Net},           {"geometric", K::Net},  {"GEOMETRIQUE", K::Net},
        {"section", K::Explicit},  {"SECTION", K::Explicit}, {"drawing", K::Explicit},
    };
    for (const auto& [word, kind] : table) {
        const auto f = rc::parse_frame(word);
        ASSERT_TRUE(f.has_value()) << word;
        EXPECT_EQ(f->kind, kind) << word;
        // A frame parsed from a word alone has zero origin and zero angle.
        EXPECT_EQ(f->x0, 0.0);
        EXPECT_EQ(f->y0, 0.0);
        EXPECT_EQ(f->angle, 0.0);
    }
    // Padded words, compounds, the empty string and gross are all refused.
    for (const char* word : {" brut", "brut ", "geometrique_brut", "", "gross"})
        EXPECT_FALSE(rc::parse_frame(word).has_value()) << '"' << word << '"';
    // The message shows the rejected word lowercased.
    EXPECT_EQ(rc::unknown_frame_message("Geometrique_BRUT"),
              "unknown effort frame 'geometrique_brut' (expected 'brut', 'geometrique', or 'section')");
    // Shown without escapes: the quote inside stays a bare quote.
    EXPECT_EQ(rc::unknown_frame_message("a'\"B"), "unknown effort frame 'a'\"b' (expected 'brut', 'geometrique', or 'section')");
}
