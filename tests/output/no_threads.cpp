// Preloaded into a player (LD_PRELOAD) to stand for a process that cannot
// have another thread, as under a tight ulimit -v: every pthread_create
// fails as it then does.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }
