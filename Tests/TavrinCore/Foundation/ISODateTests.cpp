#include <gtest/gtest.h>

#include <chrono>

#include "TavrinCore/Foundation/ISODate.h"

namespace tavrin {
namespace {

using namespace std::chrono;

ISODate::Milliseconds utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return ISODate::Milliseconds(sys_days(year(y) / month(mo) / day(d)).time_since_epoch()) + hours(h) + minutes(mi) +
           seconds(s) + milliseconds(ms);
}

TEST(ISODate, ReadsInternetDateTimesWithTheFractionTheCallerAllows) {
    using F = ISODate::Fraction;
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07Z", F::none), utc(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07.123Z", F::required), utc(2025, 3, 4, 5, 6, 7, 123));
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07.5Z"), utc(2025, 3, 4, 5, 6, 7, 500));
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07.123456Z"), utc(2025, 3, 4, 5, 6, 7, 123)) << "truncated";
    EXPECT_EQ(ISODate::parse("2025-03-04T07:06:07+02:00", F::none), utc(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(ISODate::parse("2025-03-04T04:06:07-0100", F::none), utc(2025, 3, 4, 5, 6, 7));
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07.123Z", F::none), std::nullopt);
    EXPECT_EQ(ISODate::parse("2025-03-04T05:06:07Z", F::required), std::nullopt);
    for (const char* text : {"2025-03-04", "2025-02-30T00:00:00Z", "2025-03-04T24:00:00Z", "2025-03-04T05:06:07",
                             "2025-03-04 05:06:07Z", "2025-03-04T05:06:07.Z", "2025-03-04T05:06:07+2:00", "yesterday",
                             ""}) {
        EXPECT_EQ(ISODate::parse(text), std::nullopt) << text;
    }
}

TEST(ISODate, ReachesEveryYearFromOneTo9999) {
    EXPECT_EQ(ISODate::parse("0001-01-01T00:00:00Z"), ISODate::distantPast());
    const auto last = ISODate::parse("9999-12-31T23:59:59.999Z");
    ASSERT_TRUE(last);
    EXPECT_GT(*last, utc(2262, 4, 12, 0, 0, 0)) << "past the reach of a nanosecond clock";
    EXPECT_EQ(ISODate::withFractional(*last), "9999-12-31T23:59:59.999Z");
    EXPECT_EQ(ISODate::wholeSeconds(*last), "9999-12-31T23:59:59Z");
    EXPECT_EQ(ISODate::wholeSeconds(utc(2025, 3, 4, 5, 6, 7, 999)), "2025-03-04T05:06:07Z");
}

}  // namespace
}  // namespace tavrin
