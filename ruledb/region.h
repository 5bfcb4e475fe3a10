// The fixed region: the one piece of memory at a fixed address that holds the rule database, so
// that a dump of it can be mapped back without fixing a single pointer.
#pragma once
#include <cstdint>

// Every pointer of a database built in the region or mapped from a dump is an address here.
constexpr uintptr_t REGION_BASE = 0x60000000;

// Reserves and commits size bytes at REGION_BASE and sets RegionReserved; 1 when the range is
// taken or the system refuses (nothing stays reserved then).
int ReserveRegion(uint32_t size);

// Gives the region back: its planned blocks leave the allocation log, SharedEmptyText returns
// to its own byte when it was moved here, RegionReserved is cleared. 1 when the system refuses.
int ReleaseRegion();

// Makes the region's first byte, a zero, the SharedEmptyText, so that the empty texts of a
// database built in the region stay valid in its dump.
void MoveSharedEmptyTextIntoRegion();

// True when the address lies in the reserved region.
bool RegionContains(const void* address);
