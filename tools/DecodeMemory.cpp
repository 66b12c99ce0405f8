#include "tools/DecodeMemory.h"

#include <errno.h>
#include <malloc.h>
#include <stddef.h>
#include <stdint.h>
#include <unistd.h>

// Image libraries trust the lengths a file gives: a PNG of 83 bytes whose text chunk
// says 2 GB gets 2 GB allocated and cleared before the read finds nothing. Every
// allocation of this process goes through the functions below, which count what is in
// use and refuse what would take the decode in progress past its allowance (set from the
// file's and the image's size), so that such a file fails at once, as damaged, instead
// of taking the computer's memory.
//
// The counting hands each call to the allocator that would otherwise serve it: the C
// library's, or AddressSanitizer's in the checked build. These functions run before
// anything else is set up (the sanitizer's own start allocates), so this file is built
// without the sanitizers and uses nothing but compiler built-ins.

#if OV_DECODE_ASAN
extern "C" {
void* __interceptor_malloc(size_t);
void __interceptor_free(void*);
void* __interceptor_calloc(size_t, size_t);
void* __interceptor_realloc(void*, size_t);
void* __interceptor_memalign(size_t, size_t);
size_t __interceptor_malloc_usable_size(void*);
}
#define NEXT_MALLOC __interceptor_malloc
#define NEXT_FREE __interceptor_free
#define NEXT_CALLOC __interceptor_calloc
#define NEXT_REALLOC __interceptor_realloc
#define NEXT_MEMALIGN __interceptor_memalign
#define NEXT_USABLE __interceptor_malloc_usable_size
#else
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}
#define NEXT_MALLOC __libc_malloc
#define NEXT_FREE __libc_free
#define NEXT_CALLOC __libc_calloc
#define NEXT_REALLOC __libc_realloc
#define NEXT_MEMALIGN __libc_memalign
#define NEXT_USABLE malloc_usable_size
#endif

namespace {

constexpr int64_t kNoLimit = INT64_MAX;
// Counting starts with the first allowance: before it, the process is starting (the
// sanitizer's allocator cannot even be asked a block's size yet). What was allocated
// before and is freed later makes the count a little low, never high.
bool armed = false;
int64_t used = 0;         // bytes in use, as the allocator counts them
int64_t limit = kNoLimit;  // the most `used` may reach
bool wasRefused = false;
uint64_t largestRefused = 0;

int64_t load(const int64_t& v) { return __atomic_load_n(&v, __ATOMIC_RELAXED); }

// Whether `n` more bytes stay within the allowance; notes the refusal when not.
bool fits(size_t n) {
  const int64_t l = load(limit);
  if (l == kNoLimit) return true;
  if (n <= uint64_t(INT64_MAX) && load(used) + int64_t(n) <= l) return true;
  __atomic_store_n(&wasRefused, true, __ATOMIC_RELAXED);
  uint64_t seen = __atomic_load_n(&largestRefused, __ATOMIC_RELAXED);
  while (n > seen && !__atomic_compare_exchange_n(&largestRefused, &seen, n, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
  }
  errno = ENOMEM;
  return false;
}

bool counting() { return __atomic_load_n(&armed, __ATOMIC_ACQUIRE); }

void* counted(void* p) {
  if (p && counting()) __atomic_add_fetch(&used, int64_t(NEXT_USABLE(p)), __ATOMIC_RELAXED);
  return p;
}

bool powerOfTwo(size_t a) { return a && !(a & (a - 1)); }

}  // namespace

namespace decodememory {

int64_t inUse() { return load(used); }

void allow(uint64_t bytes) {
  __atomic_store_n(&armed, true, __ATOMIC_RELEASE);
  const int64_t u = load(used);
  const int64_t l = bytes >= uint64_t(kNoLimit - (u > 0 ? u : 0)) ? kNoLimit : u + int64_t(bytes);
  __atomic_store_n(&wasRefused, false, __ATOMIC_RELAXED);
  __atomic_store_n(&largestRefused, uint64_t(0), __ATOMIC_RELAXED);
  __atomic_store_n(&limit, l, __ATOMIC_RELAXED);
}

bool refused(uint64_t* largest) {
  if (largest) *largest = __atomic_load_n(&largestRefused, __ATOMIC_RELAXED);
  return __atomic_load_n(&wasRefused, __ATOMIC_RELAXED);
}

void lift() { __atomic_store_n(&limit, kNoLimit, __ATOMIC_RELAXED); }

}  // namespace decodememory

extern "C" {

void* malloc(size_t n) { return fits(n) ? counted(NEXT_MALLOC(n)) : nullptr; }

void free(void* p) {
  if (!p) return;
  if (counting()) __atomic_sub_fetch(&used, int64_t(NEXT_USABLE(p)), __ATOMIC_RELAXED);
  NEXT_FREE(p);
}

void* calloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return fits(count * size) ? counted(NEXT_CALLOC(count, size)) : nullptr;
}

void* realloc(void* p, size_t n) {
  if (!p) return malloc(n);
  if (!counting()) return NEXT_REALLOC(p, n);
  const size_t old = NEXT_USABLE(p);
  if (n > old && !fits(n - old)) return nullptr;
  void* q = NEXT_REALLOC(p, n);
  // Null with a size: p is untouched; null for size 0: p was freed.
  if (q || n == 0) __atomic_sub_fetch(&used, int64_t(old), __ATOMIC_RELAXED);
  return counted(q);
}

void* memalign(size_t align, size_t n) { return fits(n) ? counted(NEXT_MEMALIGN(align, n)) : nullptr; }

void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }

int posix_memalign(void** out, size_t align, size_t n) {
  if (!powerOfTwo(align) || align % sizeof(void*) != 0) return EINVAL;
  void* p = memalign(align, n);
  if (!p && n) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t n) { return memalign(size_t(sysconf(_SC_PAGESIZE)), n); }

void* pvalloc(size_t n) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return memalign(page, (n + page - 1) & ~(page - 1));
}

}  // extern "C"
