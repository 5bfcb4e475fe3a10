// Memory at fixed addresses, on mmap and mprotect.
#include "platform/fixed_memory.h"

#include <sys/mman.h>

int ReserveFixedMemory(void* address, size_t size) {
  void* got =
      mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) return 1;
  // A kernel that does not know the flag takes the address as a hint and may map elsewhere.
  if (got != address) {
    munmap(got, size);
    return 1;
  }
  return 0;
}

int CommitFixedMemory(void* address, size_t size) {
  return mprotect(address, size, PROT_READ | PROT_WRITE) == 0 ? 0 : 1;
}

int ProtectFixedMemory(void* address, size_t size) {
  return mprotect(address, size, PROT_NONE) == 0 ? 0 : 1;
}

int ReleaseFixedMemory(void* address, size_t size) { return munmap(address, size) == 0 ? 0 : 1; }
