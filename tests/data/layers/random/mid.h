// A middle declaration that builds on the low one.
#pragma once
#include "base/low.h"

int Middle();
