#include "TavrinCore/Sharing/ShareError.h"

namespace tavrin {

ShareError::ShareError(Case errorCase, std::int64_t code)
    : TavrinError(description(errorCase, errorCase == Case::server ? code : 0)),
      case_(errorCase),
      code_(errorCase == Case::server ? code : 0) {}

std::string ShareError::description(Case errorCase, std::int64_t code) {
    switch (errorCase) {
    case Case::server:
        return "The share server didn't accept the request (error " + std::to_string(code) + ").";
    case Case::unauthorized:
        return "Sharing isn't available in this build.";
    case Case::tooLong:
        return "Shareable links can be at most 30 minutes long.";
    case Case::tooLarge:
        return "The video is larger than 3 GB.";
    case Case::imageTooLarge:
        return "The image is larger than 10 MB.";
    case Case::uploadExpired:
        return "Upload failed due to expired link.";
    case Case::offline:
        return "Couldn't reach the share server. Check your internet connection.";
    case Case::quotaFull:
        return "This link would go over your 10 GB of link storage. Delete links you no longer need.";
    case Case::dailyLimit:
        return "You've made 20 free links today. Try again tomorrow.";
    case Case::emailRequired:
        return "Confirm your email to share links.";
    case Case::invalidEmail:
        return "Check the email address.";
    case Case::wrongCode:
        return "Wrong code";
    case Case::codeExpired:
        return "Code expired";
    case Case::tooManyCodes:
        return "Too many codes. Try again later.";
    case Case::emailUnavailable:
        return "Couldn't send code. Try again.";
    }
    return {};
}

}  // namespace tavrin
