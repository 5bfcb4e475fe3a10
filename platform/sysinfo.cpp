// System information from sysconf.
#include "platform/sysinfo.h"

#include <unistd.h>

void ReadSystemInfo(SystemInfo* info) {
  long page = sysconf(_SC_PAGESIZE);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->pageSize = page > 0 ? uint32_t(page) : 4096;
  info->processorCount = cpus > 0 ? int32_t(cpus) : 1;
}
