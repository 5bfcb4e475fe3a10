// CPUID through the compiler's intrinsic header.
#include "platform/cpuid.h"

#include <cpuid.h>

int HardwareCpuid(uint32_t leaf, CpuidRegs* out) {
  // Every x86_64 processor has CPUID; __get_cpuid only refuses leaves above the highest one.
  __cpuid(leaf, out->eax, out->ebx, out->ecx, out->edx);
  return 1;
}

CpuidReader CpuidRead = HardwareCpuid;
