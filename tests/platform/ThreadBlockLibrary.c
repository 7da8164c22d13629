/* A library the leak check's test loads after the start: one thread-local
 * pointer, so each thread that first touches it has its own block of it made
 * then, from the heap (a library loaded at the start has its blocks made
 * with the thread instead). */
#if defined(__GNUC__)
#define TB_EXPORT __attribute__((visibility("default")))
#else
#define TB_EXPORT
#endif

static __thread void* kept;

/* Keeps P in the calling thread's block; answers where that block is. */
TB_EXPORT void* quarvin_test_keep(void* p) {
    kept = p;
    return (void*)&kept;
}
