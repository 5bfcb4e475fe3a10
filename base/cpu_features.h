// Processor feature tests on the CPUID readers.
#pragma once
#include <cstdint>

enum CpuidRegister { CPUID_EDX = 0, CPUID_ECX = 1 };

bool HasCpuid();
bool HasSSE();
bool HasSSE2();
bool HasSSE3();
bool IsAthlon();  // extended 3DNow and the other extended features of that processor family

void CpuidVendor(char vendor[13]);
uint32_t CpuidMaxLeaf();
uint32_t CpuidMaxExtLeaf();
uint32_t CpuidFeatures(CpuidRegister reg);
uint32_t CpuidSignature();
uint32_t CpuidExtFeatures();

// The mask when leaf 1's feature word (EDX or ECX) has any of its bits set, else 0.
uint32_t TestCpuFeature(uint32_t mask, CpuidRegister reg);
