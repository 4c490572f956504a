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

// In a child process: writes past a 4 KiB file-size limit and exits with 0 when the write failed and left the
// folder empty.
[[noreturn]] void writePastTheLimit(const fs::path& folder) {
    ProcessSignals::install();
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        AtomicFile::write(folder / "settings.json", std::string(100'000, 'x'));
    } catch (const AtomicFileError& error) {
        std::fputs(error.what(), stderr);
        const bool nothingLeft = fs::is_empty(folder);
        fs::remove(folder);
        std::exit(nothingLeft ? 0 : 2);
    }
    std::exit(3);
}

// Past the file-size limit a write fails as any other, so the writer reports it and removes its temporary file,
// instead of the process ending on SIGXFSZ with the temporary file left behind.
TEST(ProcessSignals, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::TemporaryDirectory folder;
    EXPECT_EXIT(writePastTheLimit(folder.path()), ::testing::ExitedWithCode(0), "writing failed \\(File too large\\)");
}

}  // namespace
}  // namespace tavrin
