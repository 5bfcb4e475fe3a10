// String and StringEx.
#include "base/string.h"

#include <cstdlib>
#include <cstring>

#include "base/allocator.h"
#include "base/text.h"

namespace {
char EmptyTextByte = 0;

// The release runtimes take their texts from the plain heap: a creation makes dozens of them,
// and the logged allocator's lock would make every creating thread wait for the others.
thread_local TextHeap ThreadTextHeap = TEXT_LOGGED;

void* AllocateText(size_t n, const char* tag) {
  if (ThreadTextHeap == TEXT_PLAIN) return xaq_checkmalloc(malloc(n));
  return mallocloga(n, tag);
}
}  // namespace

TextHeap SetTextHeap(TextHeap heap) {
  TextHeap before = ThreadTextHeap;
  ThreadTextHeap = heap;
  return before;
}

char* SharedEmptyText = &EmptyTextByte;

String::String(const char* source) { CopyIn(source, source ? int32_t(strlen(source)) : 0); }

String::String(const String& other) : String(other.owns ? other.text : nullptr) {}

String::~String() { Free(); }

void String::Alloc(int32_t n) {
  if (n == 1) {
    text = SharedEmptyText;
    owns = TEXT_OWNS_NOTHING;
    return;
  }
  text = static_cast<char*>(AllocateText(size_t(n), "String"));
  owns = ThreadTextHeap;
}

void String::Grow(int32_t n) {
  if (n == 1) {
    Free();
    text = SharedEmptyText;
    return;
  }
  // A text that owns nothing has no buffer to resize, even when the shared empty text it
  // points at has moved since (a rule database rebuilt into a new region moves it).
  if (owns == TEXT_OWNS_NOTHING) {
    text = static_cast<char*>(AllocateText(size_t(n), "String-re"));
    owns = ThreadTextHeap;
  } else if (owns == TEXT_PLAIN) {
    text = static_cast<char*>(xaq_checkmalloc(realloc(text, size_t(n))));
  } else {
    text = static_cast<char*>(reallocloga(text, size_t(n)));
  }
}

void String::FreeBuffer() {
  if (owns == TEXT_PLAIN)
    free(text);
  else if (owns == TEXT_LOGGED)
    freeloga(text);
  owns = TEXT_OWNS_NOTHING;
}

// The shared empty text is never written, not even with its own zero.
void String::CopyIn(const char* source, int32_t n) {
  length = n;
  Alloc(n + 1);
  if (n > 0) memcpy(text, source, size_t(n) + 1);
}

void String::Assign(const char* source) {
  Free();
  CopyIn(source, int32_t(strlen(source)));
}

void String::Assign(const String& other) {
  if (&other == this) return;
  Free();
  CopyIn(other.text, other.length);
}

void String::Append(const char* source) {
  int32_t added = int32_t(strlen(source));
  if (added == 0) return;
  Grow(length + added + 1);
  memcpy(text + length, source, size_t(added) + 1);
  length += added;
}

void String::Append(const String& other) {
  if (other.length == 0) return;
  Grow(length + other.length + 1);
  memcpy(text + length, other.text, size_t(other.length) + 1);
  length += other.length;
}

int String::Equals(const char* other) const {
  return strlen(other) == size_t(length) && memcmp(text, other, size_t(length)) == 0;
}

int String::Equals(const String& other) const {
  return other.length == length && memcmp(text, other.text, size_t(length)) == 0;
}

char* String::Contains(const char* needle) const { return strstr(text, needle); }

char* String::CopyTo(char* buffer) const {
  memcpy(buffer, text, size_t(length) + 1);
  return text;
}

void String::ToUpper() { UpperCaseText(text); }

void StringEx::Truncate(int32_t n) {
  if (n >= length) return;
  text[n] = 0;
  Grow(n + 1);
  length = n;
}
