#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Every allocation of this program goes through these, so a benchmark can tell whether its loop allocates.
namespace {
std::atomic<std::size_t> counter{0};
}  // namespace

std::size_t tavrin::benchmarks::allocationCount() { return counter.load(std::memory_order_relaxed); }

namespace {
void* countedAllocation(std::size_t size, std::size_t alignment) noexcept {
    counter.fetch_add(1, std::memory_order_relaxed);
    size = size == 0 ? 1 : size;
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void* throwingAllocation(std::size_t size, std::size_t alignment) {
    if (void* memory = countedAllocation(size, alignment)) {
        return memory;
    }
    throw std::bad_alloc();
}
constexpr std::size_t plain = alignof(std::max_align_t);
}  // namespace

// Each form is replaced, so that no allocation made by a form left alone is ever released by std::free.
void* operator new(std::size_t size) { return throwingAllocation(size, plain); }
void* operator new[](std::size_t size) { return throwingAllocation(size, plain); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return throwingAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return throwingAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, plain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size, plain); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAllocation(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
