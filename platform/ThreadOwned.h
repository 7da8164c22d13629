#pragma once
// An object of each thread's own, made at the thread's first use of it and
// deleted at the thread's end, as a `thread_local` object with a destructor
// would be. That one's first use on a thread enters it in the C++ runtime's
// list of what a thread runs at its end, and the entry waits for the
// program's loader: a library that another thread loads meanwhile holds it
// for as long as the load takes (milliseconds for the window system's
// plugins). This one's end is left to the thread's own keys, which wait for
// nothing. The main thread's object lasts until the program's exit.
#include <pthread.h>

namespace pf {

template <class T>
class ThreadOwned {
public:
    static T& Get() {
        T* object = t_object;
        return object != nullptr ? *object : Make();
    }

private:
    static T& Make() {
        // Made once, for every thread; where no key is left, a thread's
        // object outlives the thread.
        static const bool keyed = pthread_key_create(&s_key, &End) == 0;
        auto* object = new T;
        if (keyed) (void)pthread_setspecific(s_key, object);
        t_object = object;
        return *object;
    }
    static void End(void* object) {
        t_object = nullptr;
        delete static_cast<T*>(object);
    }

    static inline pthread_key_t s_key{};
    static inline thread_local T* t_object = nullptr;
};

}  // namespace pf
