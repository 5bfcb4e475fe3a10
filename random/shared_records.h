// The creation records that all five runtimes share: each thread's copy of the record it began
// last, which a fatal exit saves, and the record that one runtime hands to another.
#pragma once
#include <mutex>

#include "random/record_types.h"

// The record of the character this thread began last: a fatal exit on a thread saves the
// character that failed there, never one another thread began since.
extern thread_local constinit CreationRecord RecordCopy;
// Held while a reproduction is written, so that threads failing at once take distinct names.
extern std::mutex RecordCopyLock;

// The record handed to the next runtime entry (with SharedRecordReplay set); main thread only.
extern CreationRecord SharedRecord;

// Replaces this thread's RecordCopy with the record, whole; with keepStack, all but its decision
// stack, which stays as it was. A creation on the generator's path neither reads its record's
// stack nor hands it on, and every save of the copy brings the live stack in first.
void UpdateRecordCopy(const CreationRecord& record, bool keepStack = false);
