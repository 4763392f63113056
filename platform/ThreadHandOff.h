#pragma once
// Qt's event queues are built without ThreadSanitizer, so it cannot see that an event posted on one thread is
// delivered after the post on the user-interface thread. These two calls tell it: a poster releases once it has
// written everything the receiver reads (the event object included), and every event delivery on the
// user-interface thread acquires first, as Qt's own lock around its queue does. Without ThreadSanitizer they are
// empty. Inside platform/ only.

#if defined(__SANITIZE_THREAD__)
#define SONDERA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SONDERA_THREAD_SANITIZER 1
#endif
#endif

#ifdef SONDERA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>

// One sync point for every post, as the user-interface thread has one queue of posted events.
inline char g_uiThreadHandOff;

inline void ReleaseToUiThread()
{
    __tsan_release(&g_uiThreadHandOff);
}
inline void AcquireOnUiThread()
{
    __tsan_acquire(&g_uiThreadHandOff);
}
#else
inline void ReleaseToUiThread() {}
inline void AcquireOnUiThread() {}
#endif
