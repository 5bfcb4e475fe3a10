// The creation records that all five runtimes share.
#include "random/shared_records.h"

#include <cstring>

CreationRecord RecordCopy;
std::mutex RecordCopyLock;
CreationRecord SharedRecord;

void UpdateRecordCopy(const CreationRecord& record) {
  std::lock_guard<std::mutex> hold(RecordCopyLock);
  memcpy(&RecordCopy, &record, sizeof(CreationRecord));
}
