// Every allocation through new in the program goes through here, so that memory which is not
// available ends in the run-time error report with the requested byte count instead of an
// exception nobody catches.

#include "catalogue/runtime_error.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

void* allocate(std::size_t size) {
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* memory = std::malloc(size))
            return memory;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            tovaline::raiseOutOfMemory(size);
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto align = std::max<std::size_t>(static_cast<std::size_t>(alignment), sizeof(void*));
    if (size == 0)
        size = 1;
    for (;;) {
        void* memory = nullptr;
        if (posix_memalign(&memory, align, size) == 0)
            return memory;
        if (std::new_handler handler = std::get_new_handler())
            handler();
        else
            tovaline::raiseOutOfMemory(size);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
