// Every allocation through new in a program linked with this file goes through here, so that
// memory which is not available ends in the run-time error report with the requested byte count
// instead of an exception nobody catches or an abort. The non-throwing forms still answer
// nullptr, as their callers (std::stable_sort's buffer, for one) expect.
//
// Standard C++ only (malloc and free; aligned blocks are carved out of a larger one), so the
// same file serves every platform. All forms of delete are replaced as well: the memory comes
// from malloc, and a sanitizer's own delete would call that a mismatch.

#include "catalogue/runtime_error.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

void* tryAllocate(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

// An aligned block keeps the address malloc gave just in front of itself.
void* tryAllocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (size > SIZE_MAX - align - sizeof(void*))
        return nullptr;
    void* raw = std::malloc(size + align + sizeof(void*));
    if (!raw)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    void* aligned = reinterpret_cast<void*>((start + align - 1) & ~(std::uintptr_t(align) - 1));
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}

void releaseAligned(void* memory) {
    if (memory)
        std::free(static_cast<void**>(memory)[-1]);
}

template <typename Try> void* allocateOrReport(std::size_t size, Try tryOnce) {
    for (;;) {
        if (void* memory = tryOnce())
            return memory;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            tovaline::raiseOutOfMemory(size);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return allocateOrReport(size, [=] { return tryAllocate(size); });
}
void* operator new[](std::size_t size) {
    return allocateOrReport(size, [=] { return tryAllocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateOrReport(size, [=] { return tryAllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateOrReport(size, [=] { return tryAllocateAligned(size, alignment); });
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return tryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tryAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tryAllocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept {
    releaseAligned(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    releaseAligned(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    releaseAligned(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    releaseAligned(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(memory);
}
