// The creation records that all five runtimes share.
#include "random/shared_records.h"

#include <cstddef>
#include <cstring>

thread_local constinit CreationRecord RecordCopy = {};
std::mutex RecordCopyLock;
CreationRecord SharedRecord;

void UpdateRecordCopy(const CreationRecord& record, bool keepStack) {
  if (!keepStack) {
    memcpy(&RecordCopy, &record, sizeof(CreationRecord));
    return;
  }
  // The stack is four fifths of the record: copying around it is what makes this cheap.
  constexpr size_t stackStart = offsetof(CreationRecord, Stack);
  constexpr size_t stackEnd = offsetof(CreationRecord, StackCount);
  const unsigned char* from = reinterpret_cast<const unsigned char*>(&record);
  unsigned char* to = reinterpret_cast<unsigned char*>(&RecordCopy);
  memcpy(to, from, stackStart);
  memcpy(to + stackEnd, from + stackEnd, sizeof(CreationRecord) - stackEnd);
}
