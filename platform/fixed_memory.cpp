// Memory at fixed addresses, on mmap and mprotect.
#include "platform/fixed_memory.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include "platform/errno_kept.h"

namespace {

FaultFilter ActiveFilter = nullptr;
struct sigaction PreviousAction;

// Returning from the handler runs the faulting instruction again: with the filter's page
// opened it now succeeds; with the previous handler back in place a foreign fault reaches it.
void OnAccessFault(int, siginfo_t* info, void* context) {
  ErrnoKept kept;
  uintptr_t instruction =
      uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
  if (info->si_code == SEGV_ACCERR &&
      ActiveFilter(reinterpret_cast<uintptr_t>(info->si_addr), instruction))
    return;
  sigaction(SIGSEGV, &PreviousAction, nullptr);
}

}  // namespace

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

void* MapZeroedPages(size_t size) {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

int ReleaseFixedMemory(void* address, size_t size) { return munmap(address, size) == 0 ? 0 : 1; }

int InstallFaultFilter(FaultFilter filter) {
  struct sigaction action = {};
  action.sa_sigaction = OnAccessFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ActiveFilter = filter;
  return sigaction(SIGSEGV, &action, &PreviousAction) == 0 ? 0 : 1;
}

void RemoveFaultFilter() {
  sigaction(SIGSEGV, &PreviousAction, nullptr);
  ActiveFilter = nullptr;
}
