#pragma once

#include <cstddef>

namespace tavrin::benchmarks {

// Allocations made so far through operator new by any thread of the benchmark program, so that a benchmark can
// tell whether its loop allocates.
std::size_t allocationCount();

}  // namespace tavrin::benchmarks
