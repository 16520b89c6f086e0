// The C++ heap of the Windows executable: the replaceable global operator
// new and delete, over one pool of small blocks (runtime/small_blocks.h)
// behind a lock. Memory from operator new is always given back through
// operator delete, so the pool never meets blocks of the C library's heap;
// the C library's malloc and free stay as they are for everything else.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <new>

#include "runtime/small_blocks.h"

namespace {

// Constant-initialised: operator new runs before any dynamic initialiser
// and after every destructor.
tailrun::SmallBlocks gBlocks;
std::atomic<bool> gLocked{false};

// The pool's lock: one exchange when nobody holds it; a waiter gives up its
// time slice now and then, so that a holder that was preempted runs on.
struct PoolLock {
  PoolLock() {
    for (unsigned spins = 0; gLocked.exchange(true, std::memory_order_acquire); ++spins) {
      if (spins % 64 == 63) SwitchToThread();
      else YieldProcessor();
    }
  }
  ~PoolLock() { gLocked.store(false, std::memory_order_release); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
};

void* TryAllocate(std::size_t n) {
  PoolLock lock;
  return gBlocks.Allocate(n);
}

void* Allocate(std::size_t n) {
  for (;;) {
    if (void* p = TryAllocate(n)) return p;
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    h();
  }
}

void* AllocateNoThrow(std::size_t n) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}

void Release(void* p) noexcept {
  if (!p) return;
  PoolLock lock;
  gBlocks.Release(p);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateNoThrow(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
