// OwnedPtr: owns one block of the logged allocator and frees it when it goes out of scope.
#pragma once
#include "base/allocator.h"

template <typename T>
class OwnedPtr {
 public:
  OwnedPtr() : pointer(nullptr) {}
  explicit OwnedPtr(T* block) : pointer(block) {}
  OwnedPtr(const OwnedPtr&) = delete;  // one owner per block
  OwnedPtr& operator=(const OwnedPtr&) = delete;
  ~OwnedPtr() { Free(); }

  void Free() {
    if (pointer) freeloga(pointer);
    pointer = nullptr;
  }
  // Takes the block and returns it; a block held before is not freed.
  T* Set(T* block) {
    pointer = block;
    return block;
  }
  T* Get() const { return pointer; }

 private:
  T* pointer;
};
