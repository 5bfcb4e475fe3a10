// Memory at fixed addresses: a reservation at exactly the address asked for, whose ranges are
// then made usable or guarded. The rule database's region and the overrun hunt live there.
#pragma once
#include <cstddef>

// Reserves size bytes at exactly this page-aligned address, without access. Never replaces a
// mapping that is already there: 0 on success, 1 when the range is taken or the system refuses.
int ReserveFixedMemory(void* address, size_t size);

// Makes a range of a reservation readable and writable (whole pages); 0 on success.
int CommitFixedMemory(void* address, size_t size);

// Takes every access from a range of a reservation (whole pages); 0 on success.
int ProtectFixedMemory(void* address, size_t size);

// Gives a reservation back; 0 on success.
int ReleaseFixedMemory(void* address, size_t size);
