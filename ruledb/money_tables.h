// The two money tables, Build/Data/StartMoney.txt and Build/Data/Treasure.txt: one line per HG
// from 0 on, each a number (not used) and the amount, separated by a tab.
#pragma once
#include <cstdint>

namespace ZUV_RT {

// Fills count entries from the lines of the table; entries after the last line take the last
// line's amount. Lines after the count-th are ignored with a warning. 0, or 1 after a message
// when the table cannot be read, holds no line, or has a line that is not two 32-bit numbers
// ("PATH:LINE").
int FillArrayFromBFile(const char* path, int32_t* table, int32_t count);

}  // namespace ZUV_RT
