#pragma once
// Base of the engine's three managers (textures, structures, fonts): one
// instance at a time, reachable from anywhere through the class. A second
// instance, or using or destroying a missing one, is a programming error and
// stops the program with an assertion message naming ms_Singleton; the check
// stays on in release builds.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void SingletonAssertFailed(const char* condition, int line)
{
    std::fprintf(stderr, "gl3d/gl3dengine/singleton.h:%d: Assertion `%s' failed.\n", line,
                 condition);
    std::fflush(stderr);
    std::abort();
}

#define ZOE_SINGLETON_ASSERT(condition)                                                        \
    ((condition) ? static_cast<void>(0) : SingletonAssertFailed(#condition, __LINE__))

template <typename T>
class Singleton {
public:
    Singleton()
    {
        ZOE_SINGLETON_ASSERT(!ms_Singleton);
        // Kept as the base: the derived object is not built yet.
        ms_Singleton = this;
    }
    virtual ~Singleton()
    {
        ZOE_SINGLETON_ASSERT(ms_Singleton);
        ms_Singleton = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& GetSingleton()
    {
        ZOE_SINGLETON_ASSERT(ms_Singleton);
        return *static_cast<T*>(ms_Singleton);
    }
    // nullptr when there is none; used to create the instance on first need.
    static T* GetSingletonPtr() { return static_cast<T*>(ms_Singleton); }

private:
    static inline Singleton* ms_Singleton = nullptr;
};
