// Counted arrays: the record arrays of the rule database. One block from the program's
// operator new[] holds the element count in the 32-bit word right before the first element,
// then the elements, each built by its constructor and destroyed by its destructor.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>

#include "base/allocator.h"

// The count word sits at the end of a header this large, so that records that hold pointers
// stay aligned.
constexpr size_t COUNTED_ARRAY_HEADER = 8;

template <typename T>
inline int32_t CountedArrayLength(const T* elements) {
  return reinterpret_cast<const int32_t*>(elements)[-1];
}

// A new array of count elements, tagged "new[] " followed by the description (none: the
// prefix alone). The block is cleared first: fields no table fills read 0, as they do in the
// fresh pages of the fixed region, so every build of the same tables gives the same records.
template <typename T>
T* NewCountedArray(int32_t count, const char* description) {
  static_assert(alignof(T) <= COUNTED_ARRAY_HEADER, "the header must keep the records aligned");
  size_t bytes = COUNTED_ARRAY_HEADER + sizeof(T) * size_t(count);
  SetNewTag(description ? description : "");
  char* block = static_cast<char*>(::operator new[](bytes));
  memset(block, 0, bytes);
  T* elements = reinterpret_cast<T*>(block + COUNTED_ARRAY_HEADER);
  reinterpret_cast<int32_t*>(elements)[-1] = count;
  for (int32_t i = 0; i < count; i++) new (&elements[i]) T();
  return elements;
}

// Destroys every element and frees the block; an absent array is left alone.
template <typename T>
void DeleteCountedArray(T* elements) {
  if (!elements) return;
  int32_t count = CountedArrayLength(elements);
  for (int32_t i = 0; i < count; i++) elements[i].~T();
  ::operator delete[](reinterpret_cast<char*>(elements) - COUNTED_ARRAY_HEADER);
}
