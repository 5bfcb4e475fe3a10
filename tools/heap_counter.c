/* A preloaded counter of heap calls for the speed comparison: malloc, calloc, realloc and free
   each add one to a word of a file that the comparing script maps and reads while the program
   runs (ZUV_HEAP_COUNTS names it). It counts every caller in the process, the C and C++
   libraries included. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void __libc_free(void* block);

static uint64_t* HeapCalls;

__attribute__((constructor)) static void MapCounter(void) {
  const char* name = getenv("ZUV_HEAP_COUNTS");
  if (!name) return;
  int fd = open(name, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, sizeof(uint64_t)) == 0) {
    void* map = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) HeapCalls = (uint64_t*)map;
  }
  close(fd);
}

static void Count(void) {
  if (HeapCalls) __atomic_fetch_add(HeapCalls, 1, __ATOMIC_RELAXED);
}

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}
void free(void* block) {
  if (block) Count();
  __libc_free(block);
}
