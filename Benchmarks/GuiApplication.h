#pragma once

namespace tavrin::benchmarks {

// Makes the program's QGuiApplication on the offscreen platform once, for benchmarks that measure text or load
// fonts and images.
void ensureGuiApplication();

}  // namespace tavrin::benchmarks
