#pragma once

namespace tavrin {

// The signal dispositions every Tavrin process sets up first thing in main().
namespace ProcessSignals {

// Ignores SIGXFSZ, so that a write past the file-size limit (RLIMIT_FSIZE) fails with EFBIG, which the writer
// reports and cleans up after, instead of ending the process with a half-written temporary file left behind.
void install();

}  // namespace ProcessSignals

}  // namespace tavrin
