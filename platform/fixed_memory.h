// Memory at fixed addresses: a reservation at exactly the address asked for, whose ranges are
// then made usable or guarded. The rule database's region and the overrun hunt live there.
#pragma once
#include <cstddef>
#include <cstdint>

// Reserves size bytes at exactly this page-aligned address, without access. Never replaces a
// mapping that is already there: 0 on success, 1 when the range is taken or the system refuses.
int ReserveFixedMemory(void* address, size_t size);

// Makes a range of a reservation readable and writable (whole pages); 0 on success.
int CommitFixedMemory(void* address, size_t size);

// Takes every access from a range of a reservation (whole pages); 0 on success.
int ProtectFixedMemory(void* address, size_t size);

// Gives a reservation back; 0 on success.
int ReleaseFixedMemory(void* address, size_t size);

// Zeroed pages anywhere, for a table that grows inside a fault filter, where the heap must not
// be used; none when the system refuses. Given back with ReleaseFixedMemory.
void* MapZeroedPages(size_t size);

// Sees a fault on a guarded page: the data address touched and the faulting instruction's
// address. Returns 1 when it made the access possible, so that the instruction runs again; 0
// when the fault is not its own.
typedef int (*FaultFilter)(uintptr_t data, uintptr_t instruction);

// Installs the filter as the handler of access faults until RemoveFaultFilter; a fault it does
// not own, and every other invalid access, goes on to the handler that was there before (the
// default action: the process ends). 0 on success.
int InstallFaultFilter(FaultFilter filter);
void RemoveFaultFilter();
