#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Support/SyntheticCapture.h"
#include "TavrinCore/Capture/DockPolicy.h"
#include "TavrinCore/Capture/InputAccess.h"
#include "TavrinCore/Capture/MicrophoneMeter.h"
#include "TavrinCore/Capture/Permissions.h"

namespace tavrin {
namespace {

// A table of answers that records what was opened and asked.
struct FakeSystem {
    bool screen = false;
    bool screenGranted = false;
    bool trusted = false;
    MediaAuthorization audio = MediaAuthorization::notDetermined;
    MediaAuthorization video = MediaAuthorization::notDetermined;
    bool grants = false;
    bool dialogShowing = false;
    std::mutex mutex;
    std::vector<std::string> opened;
    int mediaRequests = 0;

    PermissionSystem table() {
        return {[this] { return screen; },
                [this] { return screenGranted; },
                [this] { return trusted; },
                [this](MediaType type) { return type == MediaType::audio ? audio : video; },
                [this](MediaType) {
                    std::lock_guard guard(mutex);
                    ++mediaRequests;
                    return grants;
                },
                [this] { return dialogShowing; },
                [this](const std::string& url) {
                    std::lock_guard guard(mutex);
                    opened.push_back(url);
                }};
    }
};

bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(PermissionRequests, AskOpenOrAnswerByTheCurrentState) {
    struct Case {
        const char* name;
        PermissionKind kind;
        std::function<void(FakeSystem&)> set;
        PermissionStatus expected;
        // The end of the one address opened, or empty when nothing is.
        std::string opened;
        int mediaRequests;
    };
    using S = PermissionStatus;
    using M = MediaAuthorization;
    const std::vector<Case> cases{
        {"screen allowed", PermissionKind::screen, [](FakeSystem& s) { s.screen = true; }, S::authorized, "", 0},
        {"screen granted on asking", PermissionKind::screen, [](FakeSystem& s) { s.screenGranted = true; },
         S::authorized, "", 0},
        {"screen prompt showing", PermissionKind::screen, [](FakeSystem& s) { s.dialogShowing = true; }, S::denied, "",
         0},
        {"screen refused", PermissionKind::screen, [](FakeSystem&) {}, S::denied, "Privacy_ScreenCapture", 0},
        {"accessibility trusted", PermissionKind::accessibility, [](FakeSystem& s) { s.trusted = true; }, S::authorized,
         "", 0},
        {"accessibility missing", PermissionKind::accessibility, [](FakeSystem&) {}, S::denied, "Privacy_Accessibility",
         0},
        {"camera restricted", PermissionKind::camera, [](FakeSystem& s) { s.video = M::restricted; }, S::restricted, "",
         0},
        {"camera denied", PermissionKind::camera, [](FakeSystem& s) { s.video = M::denied; }, S::denied,
         "Privacy_Camera", 0},
        {"camera allowed", PermissionKind::camera, [](FakeSystem& s) { s.video = M::authorized; }, S::authorized, "",
         0},
        {"microphone asked and granted", PermissionKind::microphone, [](FakeSystem& s) { s.grants = true; },
         S::authorized, "", 1},
        {"microphone asked and refused", PermissionKind::microphone, [](FakeSystem&) {}, S::denied, "", 1},
        {"microphone of an unknown state is asked", PermissionKind::microphone,
         [](FakeSystem& s) {
             s.audio = static_cast<M>(42);
             s.grants = true;
         },
         S::authorized, "", 1},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        c.set(system);
        const Permissions permissions(system.table());
        EXPECT_EQ(permissions.request(c.kind).get(), c.expected) << c.name;
        EXPECT_EQ(system.mediaRequests, c.mediaRequests) << c.name;
        if (c.opened.empty()) {
            EXPECT_TRUE(system.opened.empty()) << c.name;
        } else {
            ASSERT_EQ(system.opened.size(), 1u) << c.name;
            EXPECT_TRUE(endsWith(system.opened[0], c.opened)) << c.name << ": " << system.opened[0];
        }
    }
}

TEST(PermissionStatus, ReadsWithoutAskingAndKeepsItsTexts) {
    FakeSystem system;
    system.audio = static_cast<MediaAuthorization>(9);
    system.video = MediaAuthorization::restricted;
    const Permissions permissions(system.table());
    EXPECT_EQ(permissions.status(PermissionKind::screen), PermissionStatus::denied);
    EXPECT_EQ(permissions.status(PermissionKind::accessibility), PermissionStatus::denied);
    EXPECT_EQ(permissions.status(PermissionKind::microphone), PermissionStatus::notDetermined);
    EXPECT_EQ(permissions.status(PermissionKind::camera), PermissionStatus::restricted);
    EXPECT_EQ(system.mediaRequests, 0);
    EXPECT_TRUE(system.opened.empty());

    EXPECT_EQ(PermissionStatuses::fromRawValue("not determined"), PermissionStatus::notDetermined);
    EXPECT_EQ(PermissionStatuses::fromRawValue("notDetermined"), std::nullopt);
    EXPECT_EQ(PermissionKinds::fromRawValue("camera"), PermissionKind::camera);
    EXPECT_EQ(PermissionKinds::fromRawValue("Camera"), std::nullopt);
    for (PermissionStatus status : {PermissionStatus::authorized, PermissionStatus::denied,
                                    PermissionStatus::restricted, PermissionStatus::notDetermined}) {
        EXPECT_EQ(PermissionStatuses::isBlocked(status),
                  status == PermissionStatus::denied || status == PermissionStatus::restricted);
    }
}

TEST(InputAccessRules, CondenseChoiceAndPermission) {
    using S = PermissionStatus;
    for (S status : {S::authorized, S::denied, S::restricted, S::notDetermined}) {
        EXPECT_EQ(inputAccess(false, status), InputAccess::off);
    }
    EXPECT_EQ(inputAccess(true, S::authorized), InputAccess::ready);
    EXPECT_EQ(inputAccess(true, S::notDetermined), InputAccess::needsAccess);
    EXPECT_EQ(inputAccess(true, S::denied), InputAccess::denied);
    EXPECT_EQ(inputAccess(true, S::restricted), InputAccess::denied);
    EXPECT_EQ(permissionsToAsk(InputAccess::needsAccess, InputAccess::needsAccess),
              (std::vector<PermissionKind>{PermissionKind::microphone, PermissionKind::camera}));
    EXPECT_EQ(permissionsToAsk(InputAccess::denied, InputAccess::needsAccess),
              (std::vector<PermissionKind>{PermissionKind::camera}));
    EXPECT_TRUE(permissionsToAsk(InputAccess::ready, InputAccess::off).empty());
}

TEST(MicrophoneLevels, MapDecibelsLinearlyFromMinus50) {
    for (const auto& [power, level] :
         std::vector<std::pair<float, double>>{{-60, 0}, {-50, 0}, {-25, 0.5}, {0, 1}, {6, 1}}) {
        EXPECT_DOUBLE_EQ(MicrophoneLevel::normalized(power), level) << power;
    }
    EXPECT_EQ(MicrophoneLevel::decibels(0), -160);
    EXPECT_EQ(MicrophoneLevel::decibels(-0.5f), -160);
    EXPECT_EQ(MicrophoneLevel::decibels(1), 0);
    EXPECT_EQ(MicrophoneLevel::decibels(1e-12f), -160);
    EXPECT_NEAR(MicrophoneLevel::decibels(0.1f), -20, 1e-4);
}

TEST(MicrophoneMeters, MeasureBuffersAndFallSilentWhenStale) {
    testing::ManualClock clock(1'000'000'000);
    MicrophoneMeter meter(clock);
    EXPECT_EQ(meter.level(), 0);

    const std::vector<std::int16_t> loud(480, 32767);
    CaptureAudioBuffer buffer;
    buffer.format = CaptureSampleFormat::int16;
    buffer.data = loud.data();
    buffer.frameCount = 480;
    meter.measure(buffer);
    EXPECT_DOUBLE_EQ(meter.level(), 1);

    // A -25 dB sine: its rms is 10^(-25/20).
    std::vector<float> tone(4800);
    const double peak = std::pow(10.0, -25.0 / 20) * std::sqrt(2.0);
    for (std::size_t n = 0; n < tone.size(); ++n) {
        tone[n] = static_cast<float>(peak * std::sin(2 * 3.141592653589793 * 480 * static_cast<double>(n) / 48000));
    }
    CaptureAudioBuffer floats;
    floats.data = tone.data();
    floats.frameCount = 4800;
    meter.measure(floats);
    EXPECT_NEAR(meter.level(), 0.5, 1e-3);

    // A buffer without samples changes nothing.
    meter.measure(CaptureAudioBuffer{});
    EXPECT_NEAR(meter.level(), 0.5, 1e-3);

    clock.set(1'000'000'000 + MicrophoneMeter::staleAfterNs);
    EXPECT_NEAR(meter.level(), 0.5, 1e-3);
    clock.set(1'000'000'001 + MicrophoneMeter::staleAfterNs);
    EXPECT_EQ(meter.level(), 0);

    const std::vector<float> silence(480, 0.0f);
    floats.data = silence.data();
    floats.frameCount = 480;
    meter.measure(floats);
    EXPECT_EQ(meter.level(), 0);
}

TEST(DockPolicyRule, HidesTheIconOnlyWhileCapturingWhenAsked) {
    EXPECT_TRUE(DockPolicy::showsIcon(true, false, false, true));
    EXPECT_TRUE(DockPolicy::showsIcon(false, true, false, true));
    EXPECT_FALSE(DockPolicy::showsIcon(false, true, true, true));
    EXPECT_FALSE(DockPolicy::showsIcon(false, false, false, false));
    EXPECT_TRUE(DockPolicy::showsIcon(true, true, true, false));
    EXPECT_FALSE(DockPolicy::showsIcon(true, true, true, true));
}

}  // namespace
}  // namespace tavrin
