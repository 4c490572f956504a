#include "RecordingEnvironment.h"

#include "Support/GoldenFile.h"

namespace tavrin::testing {

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new RecordingEnvironment);

}  // namespace

void expectMatchesGolden(const QImage& picture, const std::string& name) {
    GoldenFile::expectLooselyMatches(picture,
                                     std::string(TAVRIN_SOURCE_DIR) + "/Tests/Tavrin/Recording/Golden/" + name + ".png");
}

}  // namespace tavrin::testing
