// The creation records that all five runtimes share: the copy of the record begun last, which
// a fatal exit saves, and the record that one runtime hands to another.
#pragma once
#include <mutex>

#include "random/record_types.h"

// The record of the character begun last. Every creating thread refreshes it, so it is only
// read or written while RecordCopyLock is held.
extern CreationRecord RecordCopy;
extern std::mutex RecordCopyLock;

// The record handed to the next runtime entry (with SharedRecordReplay set); main thread only.
extern CreationRecord SharedRecord;

// Replaces RecordCopy with the record, whole, under the lock.
void UpdateRecordCopy(const CreationRecord& record);
