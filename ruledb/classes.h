// The class list, read from Build/Data/Characters.txt.
#pragma once
#include <cstdint>

namespace ZUV_RT {

constexpr char CLASS_TABLE_PATH[] = "Build/Data/Characters.txt";

// Field handler of Characters.txt: a CharSource per class, and a CharSourceText that keeps the
// class's references to later lists until they are resolved.
void SetCharSource(char** fields, void* record, void* textRecord, int32_t fieldCount, int header);

}  // namespace ZUV_RT
