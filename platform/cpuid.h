// The processor's CPUID instruction, behind one replaceable reader.
#pragma once
#include <cstdint>

struct CpuidRegs {
  uint32_t eax, ebx, ecx, edx;
};

// Reads one CPUID leaf; returns 0 when the processor has no CPUID.
typedef int (*CpuidReader)(uint32_t leaf, CpuidRegs* out);

// The reader in use. Tests put a fake processor here.
extern CpuidReader CpuidRead;

int HardwareCpuid(uint32_t leaf, CpuidRegs* out);
