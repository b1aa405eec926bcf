// Memory of components: free lists per size class, so the components of a level
// that was cleared are the memory of the next level's components. A block that
// goes back to its list is handed out again only to a new component of the same
// size class, which is constructed afresh in it.

#include "engine/core/component_memory.h"

#include <cstddef>
#include <new>

#include "platform/component.h"

namespace {

constexpr bool kPooled = engine::kComponentsPooled;

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger components use the general allocator
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Per thread, so no lock is needed; a block freed on another thread joins that
// thread's list (every block comes from ::operator new of its class's full size).
thread_local FreeBlock* t_free[kClasses] = {};
thread_local bool t_closed = false;  // this thread's lists were given back at its end

struct Drain {
  bool armed = false;
  ~Drain() {
    t_closed = true;
    for (FreeBlock*& head : t_free)
      while (FreeBlock* b = head) {
        head = b->next;
        ::operator delete(b);
      }
  }
};
thread_local Drain t_drain;

std::size_t size_class(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
std::size_t class_size(std::size_t k) { return (k + 1) * kGrain; }

}  // namespace

void* Component::operator new(std::size_t size) {
  if (!kPooled || size > kLargest) return ::operator new(size);
  const std::size_t k = size_class(size);
  if (FreeBlock* b = t_free[k]) {
    t_free[k] = b->next;
    return b;
  }
  if (!t_closed) t_drain.armed = true;  // the lists are given back when the thread ends
  return ::operator new(class_size(k));
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  // The global deletes without a size: clang offers the sized ones only with
  // -fsized-deallocation, and the allocator finds a block's size by itself.
  if (!kPooled || size > kLargest) {
    ::operator delete(p);
    return;
  }
  const std::size_t k = size_class(size);
  if (t_closed) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = t_free[k];
  t_free[k] = b;
}

void* Component::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
  ::operator delete(p, align);
}
