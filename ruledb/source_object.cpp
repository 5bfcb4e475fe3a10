// The one Source object of the process and the state of its build.
#include "ruledb/source.h"

Source TheSource;
uint8_t SourceBuilt = 0;
SourceTextArrays SourceText = {};
int32_t* ClassPositions = nullptr;
int32_t* RacePositions = nullptr;
