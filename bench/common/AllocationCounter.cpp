#include "bench/common/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SD_BENCH_KEEP_OPERATORS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_BENCH_KEEP_OPERATORS 1
#endif
#endif

namespace {
std::atomic<uint64_t> allocations{0};
}  // namespace

namespace bench {

uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

#ifdef SD_BENCH_KEEP_OPERATORS
bool allocationsCounted() { return false; }
#else
bool allocationsCounted() { return true; }
#endif

}  // namespace bench

#ifndef SD_BENCH_KEEP_OPERATORS

namespace {

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
