// System information from sysconf and the scheduler.
#include "platform/sysinfo.h"

#include <sched.h>
#include <unistd.h>

// The processors this process may run on: its affinity mask, which taskset and a container's
// cpuset narrow, rather than every processor the machine has.
static int32_t UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  return cpus > 0 ? int32_t(cpus) : 1;
}

void ReadSystemInfo(SystemInfo* info) {
  long page = sysconf(_SC_PAGESIZE);
  info->pageSize = page > 0 ? uint32_t(page) : 4096;
  info->processorCount = UsableProcessors();
}
