// The creation records that all five runtimes share.
#include "random/shared_records.h"

#include <cstring>

thread_local constinit CreationRecord RecordCopy = {};
std::mutex RecordCopyLock;
CreationRecord SharedRecord;

void UpdateRecordCopy(const CreationRecord& record) {
  memcpy(&RecordCopy, &record, sizeof(CreationRecord));
}
