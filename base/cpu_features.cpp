// Processor feature tests on the CPUID readers.
#include "base/cpu_features.h"

#include <cstring>

#include "platform/cpuid.h"

static const uint32_t LEAF_FEATURES = 1;
static const uint32_t LEAF_EXT_MAX = 0x80000000u;
static const uint32_t LEAF_EXT_FEATURES = 0x80000001u;

static const uint32_t EDX_SSE = 1u << 25;
static const uint32_t EDX_SSE2 = 1u << 26;
static const uint32_t ECX_SSE3 = 1u << 0;
// Extended EDX: FPU, CMOV, MMX, MMX extensions, 3DNow extensions, 3DNow.
static const uint32_t EXT_ATHLON = (1u << 0) | (1u << 15) | (1u << 23) | (1u << 22) |
                                   (1u << 31) | (1u << 30);

// The registers start at zero, so a set bit can only come from CpuidRead.
static CpuidRegs ReadLeaf(uint32_t leaf) {
  CpuidRegs r = {0, 0, 0, 0};
  CpuidRead(leaf, &r);
  return r;
}

bool HasCpuid() {
  CpuidRegs r;
  return CpuidRead(0, &r) != 0;
}

// Leaf 0 gives the vendor text in EBX, EDX and ECX, in that order, four characters each; the
// twelfth byte after them gets the NUL.
void CpuidVendor(char vendor[13]) {
  CpuidRegs r = ReadLeaf(0);
  memcpy(vendor, &r.ebx, 4);
  memcpy(vendor + 4, &r.edx, 4);
  memcpy(vendor + 8, &r.ecx, 4);
  vendor[12] = 0;
}

uint32_t CpuidMaxLeaf() { return ReadLeaf(0).eax; }
uint32_t CpuidMaxExtLeaf() { return ReadLeaf(LEAF_EXT_MAX).eax; }
uint32_t CpuidSignature() { return ReadLeaf(LEAF_FEATURES).eax; }
uint32_t CpuidExtFeatures() { return ReadLeaf(LEAF_EXT_FEATURES).edx; }

uint32_t CpuidFeatures(CpuidRegister reg) {
  CpuidRegs r = ReadLeaf(LEAF_FEATURES);
  return reg == CPUID_ECX ? r.ecx : r.edx;
}

// Any set bit of the mask returns the whole mask; the Has tests pass one bit each, so comparing
// with it checks exactly that bit.
uint32_t TestCpuFeature(uint32_t mask, CpuidRegister reg) {
  return (CpuidFeatures(reg) & mask) ? mask : 0;
}

// Each test builds on the one before: SSE needs CPUID, SSE2 needs SSE, SSE3 needs SSE2.
bool HasSSE() { return HasCpuid() && TestCpuFeature(EDX_SSE, CPUID_EDX) == EDX_SSE; }

bool HasSSE2() { return HasSSE() && TestCpuFeature(EDX_SSE2, CPUID_EDX) == EDX_SSE2; }

bool HasSSE3() {
  return HasSSE2() && CpuidMaxExtLeaf() >= LEAF_EXT_FEATURES &&
         TestCpuFeature(ECX_SSE3, CPUID_ECX) == ECX_SSE3;
}

// Unlike TestCpuFeature, all six extended bits must be set, not just any one.
bool IsAthlon() {
  return HasCpuid() && CpuidMaxLeaf() >= LEAF_FEATURES && CpuidMaxExtLeaf() >= LEAF_EXT_FEATURES &&
         (CpuidExtFeatures() & EXT_ATHLON) == EXT_ATHLON;
}
