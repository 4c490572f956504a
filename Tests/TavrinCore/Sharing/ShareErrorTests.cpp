#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TavrinCore/Sharing/PartProgress.h"
#include "TavrinCore/Sharing/ShareError.h"
#include "TavrinCore/Sharing/ShareImageFormat.h"
#include "TavrinCore/Sharing/ShareLimits.h"
#include "TavrinCore/Sharing/UploadProgressDelegate.h"

namespace tavrin {
namespace {

using Case = ShareError::Case;

TEST(ShareError, EveryCaseHasItsSentence) {
    const std::pair<ShareError, const char*> table[] = {
        {ShareError::server(500), "The share server didn't accept the request (error 500)."},
        {ShareError::server(0), "The share server didn't accept the request (error 0)."},
        {ShareError::server(-1), "The share server didn't accept the request (error -1)."},
        {ShareError::server(123456), "The share server didn't accept the request (error 123456)."},
        {ShareError::unauthorized(), "Sharing isn't available in this build."},
        {ShareError::tooLong(), "Shareable links can be at most 30 minutes long."},
        {ShareError::tooLarge(), "The video is larger than 3 GB."},
        {ShareError::imageTooLarge(), "The image is larger than 10 MB."},
        {ShareError::uploadExpired(), "Upload failed due to expired link."},
        {ShareError::offline(), "Couldn't reach the share server. Check your internet connection."},
        {ShareError::quotaFull(), "This link would go over your 10 GB of link storage. Delete links you no longer need."},
        {ShareError::dailyLimit(), "You've made 20 free links today. Try again tomorrow."},
        {ShareError::emailRequired(), "Confirm your email to share links."},
        {ShareError::invalidEmail(), "Check the email address."},
        {ShareError::wrongCode(), "Wrong code"},
        {ShareError::codeExpired(), "Code expired"},
        {ShareError::tooManyCodes(), "Too many codes. Try again later."},
        {ShareError::emailUnavailable(), "Couldn't send code. Try again."},
    };
    for (const auto& [error, text] : table) {
        EXPECT_EQ(error.errorDescription(), text);
        EXPECT_STREQ(error.what(), text);
    }
    EXPECT_EQ(std::string_view("The share server didn't accept the request (error ").size(), 50u);
}

TEST(ShareError, EqualityFollowsTheCaseAndTheServerCode) {
    EXPECT_EQ(ShareError::server(404), ShareError::server(404));
    EXPECT_NE(ShareError::server(404), ShareError::server(500));
    EXPECT_NE(ShareError::server(401), ShareError::unauthorized());
    EXPECT_NE(ShareError::server(0), ShareError::offline());
    EXPECT_EQ(ShareError::wrongCode(), ShareError(Case::wrongCode));
}

TEST(ShareLimits, AreInclusive) {
    EXPECT_TRUE(ShareLimits::allows(1'795'000));
    EXPECT_FALSE(ShareLimits::allows(1'795'000.001));
    EXPECT_FALSE(ShareLimits::allows(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(ShareLimits::allows(0));
    EXPECT_TRUE(ShareLimits::allows(-5));
    EXPECT_EQ(ShareLimits::maxBytes, 3'221'225'472);
    EXPECT_EQ(ShareLimits::maxImageBytes, 10'485'760);
}

TEST(ShareImageFormat, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(ShareImageFormats::fromRawValue("png"), ShareImageFormat::png);
    EXPECT_EQ(ShareImageFormats::fromRawValue("jpg"), ShareImageFormat::jpg);
    EXPECT_EQ(ShareImageFormats::fromRawValue("PNG"), std::nullopt);
    EXPECT_EQ(ShareImageFormats::fromRawValue("jpeg"), std::nullopt);
    EXPECT_EQ(ShareImageFormats::mimeType(ShareImageFormat::png), "image/png");
    EXPECT_EQ(ShareImageFormats::mimeType(ShareImageFormat::jpg), "image/jpeg");
    EXPECT_EQ(ShareImageFormats::allCases[0], ShareImageFormat::jpg);
    EXPECT_EQ(ShareImageFormats::allCases[1], ShareImageFormat::png);
}

TEST(UploadProgressDelegate, ReportsTheFractionOnlyOnceTheSizeIsKnown) {
    std::vector<double> reports;
    const UploadProgressDelegate delegate([&](double fraction) { reports.push_back(fraction); });
    delegate.didSendBodyData(10, 10, 0);
    delegate.didSendBodyData(10, 10, -1);
    EXPECT_TRUE(reports.empty());
    delegate.didSendBodyData(50, 50, 100);
    delegate.didSendBodyData(70, 120, 100);
    EXPECT_EQ(reports, (std::vector<double>{0.5, 1.2}));
}

TEST(PartProgress, SumsThePartsAndCapsAtOne) {
    std::vector<double> reports;
    PartProgress progress(100, [&](double fraction) { reports.push_back(fraction); });
    progress.report(0, 30);
    progress.report(1, 20);
    progress.report(0, 0);  // a retried part counts from zero again
    progress.report(1, 150);
    EXPECT_EQ(reports, (std::vector<double>{0.3, 0.5, 0.2, 1.0}));

    std::vector<double> empty;
    PartProgress none(0, [&](double fraction) { empty.push_back(fraction); });
    none.report(0, 0);
    none.report(0, 1);
    EXPECT_EQ(empty, (std::vector<double>{0.0, 1.0}));
}

}  // namespace
}  // namespace tavrin
