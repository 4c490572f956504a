#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Support/TemporaryDirectory.h"
#include "TavrinCore/Platform/AtomicFile.h"
#include "TavrinCore/Platform/ProcessSignals.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Past the file-size limit a write fails as any other, so the writer reports it and removes its temporary file,
// instead of the process ending on SIGXFSZ with the temporary file left behind.
TEST(ProcessSignals, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::TemporaryDirectory folder;
    const fs::path target = folder / "settings.json";
    EXPECT_EXIT(
        {
            ProcessSignals::install();
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                AtomicFile::write(target, std::string(100'000, 'x'));
            } catch (const AtomicFileError& error) {
                std::fputs(error.what(), stderr);
                std::exit(fs::is_empty(folder.path()) ? 0 : 2);
            }
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "writing failed \\(File too large\\)");
}

}  // namespace
}  // namespace tavrin
