// The low definition, which wrongly reaches up to the middle layer.
#include "base/low.h"
#include "random/mid.h"

int Low() { return 0; }
