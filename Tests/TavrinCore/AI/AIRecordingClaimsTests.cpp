#include <gtest/gtest.h>

#include "TavrinCore/AI/AIRecordingClaims.h"

namespace tavrin {
namespace {

using Poll = AIRecordingClaims::Poll;
using WaitStart = AIRecordingClaims::WaitStart;

const UUID t1 = UUID::random();
const UUID t2 = UUID::random();

TEST(AIRecordingClaims, AFreshClaimHasNothing) {
    AIRecordingClaims claims;
    EXPECT_FALSE(claims.isAIRecordingRunning());
    EXPECT_EQ(claims.beginWait().kind, WaitStart::Kind::none);
    EXPECT_EQ(claims.poll(t1).kind, Poll::Kind::ended);
}

TEST(AIRecordingClaims, HandsTheProjectToOneWaiter) {
    AIRecordingClaims claims;
    claims.aiStarted(t1);
    EXPECT_TRUE(claims.isAIRecordingRunning());
    const auto wait = claims.beginWait();
    EXPECT_EQ(wait.kind, WaitStart::Kind::wait);
    EXPECT_EQ(wait.token, t1);
    EXPECT_EQ(claims.poll(t1).kind, Poll::Kind::waiting);
    EXPECT_EQ(claims.poll(t1).kind, Poll::Kind::waiting);

    claims.handle(AIRecordingEvent::finished("/p/Mine.tavrin", std::nullopt));  // the person's own recording
    claims.handle(AIRecordingEvent::finished("/p/Other.tavrin", t2));
    EXPECT_TRUE(claims.isAIRecordingRunning());
    claims.handle(AIRecordingEvent::finished("/p/Take.tavrin", t1));
    EXPECT_FALSE(claims.isAIRecordingRunning());
    EXPECT_EQ(claims.poll(t1), (Poll{Poll::Kind::ready, "/p/Take.tavrin"}));
    EXPECT_EQ(claims.poll(t1).kind, Poll::Kind::ended);
    EXPECT_EQ(claims.beginWait().kind, WaitStart::Kind::none);
}

TEST(AIRecordingClaims, TheFirstOutcomeWins) {
    AIRecordingClaims claims;
    claims.aiStarted(t1);
    claims.handle(AIRecordingEvent::endedWithoutProject(t1));
    claims.handle(AIRecordingEvent::finished("/p/Late.tavrin", t1));
    EXPECT_EQ(claims.beginWait().kind, WaitStart::Kind::ended);
    EXPECT_EQ(claims.beginWait().kind, WaitStart::Kind::none);

    claims.aiStarted(t1);
    claims.handle(AIRecordingEvent::finished("/p/Take.tavrin", t1));
    EXPECT_EQ(claims.beginWait(), (WaitStart{WaitStart::Kind::ready, "/p/Take.tavrin", {}}));
}

TEST(AIRecordingClaims, ANewerRecordingOrAGivenUpClaimIgnoresOldEvents) {
    AIRecordingClaims claims;
    claims.aiStarted(t1);
    claims.aiStarted(t2);
    claims.handle(AIRecordingEvent::finished("/p/Old.tavrin", t1));
    EXPECT_EQ(claims.poll(t1).kind, Poll::Kind::ended);
    EXPECT_EQ(claims.poll(t2).kind, Poll::Kind::waiting);

    claims.claim(t1);  // not the one held
    EXPECT_TRUE(claims.isAIRecordingRunning());
    claims.claim(t2);
    claims.handle(AIRecordingEvent::finished("/p/Demo.tavrin", t2));
    EXPECT_EQ(claims.beginWait().kind, WaitStart::Kind::none);
}

}  // namespace
}  // namespace tavrin
