#pragma once

// Marks for ThreadSanitizer a hand-over between threads that it cannot see because the waiting
// happens inside a library built without it (a blocking queued Qt call, whose semaphore lives in
// Qt Core): `publish` on the handing thread before the hand-over, `receive` on the taking thread
// after it, both with the same address. Outside a ThreadSanitizer build they do nothing.

#if defined(__SANITIZE_THREAD__)
#define TARN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_THREAD_SANITIZER 1
#endif
#endif

#ifdef TARN_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace tarn {

inline void publishHandOver([[maybe_unused]] void* address)
{
#ifdef TARN_THREAD_SANITIZER
    __tsan_release(address);
#endif
}

inline void receiveHandOver([[maybe_unused]] void* address)
{
#ifdef TARN_THREAD_SANITIZER
    __tsan_acquire(address);
#endif
}

} // namespace tarn
