#pragma once
// The heap the program holds now, in bytes, for tests and benches that tell what a structure keeps alive: the
// difference before and after it is dropped. A sanitized build allocates through the sanitizer's own allocator,
// which the C library's figures do not see.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SONDERA_HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SONDERA_HEAP_OF_SANITIZER 1
#endif
#endif

#ifdef SONDERA_HEAP_OF_SANITIZER
// Declared here: not every compiler's sanitizer headers declare it, though every address sanitizer's runtime has it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

inline std::size_t HeapInUse()
{
#ifdef SONDERA_HEAP_OF_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
