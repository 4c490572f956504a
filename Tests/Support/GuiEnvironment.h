#pragma once

namespace tavrin::testing {

// Registers a test environment that makes a QGuiApplication on the offscreen platform (unless another platform
// was chosen) before the first test and ends it after the last, for fonts, text layout and image plug-ins. Call
// once per test program, from a namespace-scope initialiser.
bool addGuiEnvironment(const char* programName);

}  // namespace tavrin::testing
