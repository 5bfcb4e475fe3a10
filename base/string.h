// String, the text type of the whole system, and StringEx. Buffers come from the logged
// allocator under the tag "String" ("String-re" once grown), or from the plain heap on a thread
// that asked for it; empty texts own nothing and point at the one shared zero byte.
#pragma once
#include <cstdint>

// The zero byte every empty text points at. The rule database moves it into its fixed region,
// so every test for "the shared empty text" compares with the current value of this pointer.
extern char* SharedEmptyText;

// Where a String's buffer came from; a buffer always goes back to the heap it came from, so a
// text may be freed on a thread that allocates from the other one.
enum TextHeap : uint8_t { TEXT_OWNS_NOTHING = 0, TEXT_LOGGED = 1, TEXT_PLAIN = 2 };

// The heap of the texts this thread allocates from now on (TEXT_LOGGED or TEXT_PLAIN); returns
// the one it used before. Threads start on the logged allocator.
TextHeap SetTextHeap(TextHeap heap);

class String {
 public:
  int32_t length;  // characters without the terminating NUL
  uint8_t owns;    // the TextHeap of a buffer allocated for this String and freed by it
  char* text;      // NUL-terminated; SharedEmptyText when empty and nothing is owned

  // An empty pointer or an empty text gives the empty text; anything else an owned copy.
  String(const char* source = nullptr);
  // An owned copy when the other owns its text, else the empty text.
  String(const String& other);
  String& operator=(const String&) = delete;  // Assign copies; a shared buffer would be freed twice
  ~String();

  // A buffer for n bytes (length and contents are the caller's): n = 1 is the shared empty text.
  void Alloc(int32_t n);
  // Resizes the buffer to n bytes: n = 1 gives the shared empty text back.
  void Grow(int32_t n);
  // Frees an owned buffer; the text pointer stays as it was until the caller sets it. Inline,
  // as the texts that own nothing, most of them, cost only the test.
  void Free() {
    if (owns != TEXT_OWNS_NOTHING) FreeBuffer();
  }
  // Frees an owned buffer and leaves the empty text; also makes a zeroed String valid.
  void Clear() {
    Free();
    length = 0;
    text = SharedEmptyText;
  }

  // An owned copy of the source, which must not lie in this String's own buffer.
  void Assign(const char* source);
  void Assign(const String& other);
  // Appends a text that does not lie in this String's own buffer.
  void Append(const char* source);
  void Append(const String& other);

  // 1 when the texts are equal, exactly and case-sensitively, else 0.
  int Equals(const char* other) const;
  int Equals(const String& other) const;
  bool operator!=(const char* other) const { return !Equals(other); }
  bool operator!=(const String& other) const { return !Equals(other); }

  // Where the text first occurs in this one, or none.
  char* Contains(const char* needle) const;
  char* Text() const { return text; }
  int32_t Length() const { return length; }
  // Copies the text with its NUL into the buffer; returns this String's text.
  char* CopyTo(char* buffer) const;
  // Upper-cases the letters a to z in place.
  void ToUpper();

 private:
  // Sets length to n and the text to an owned copy of n characters and their NUL.
  void CopyIn(const char* source, int32_t n);
  // Gives the owned buffer back to its heap and owns nothing.
  void FreeBuffer();
};

// A String with two words for growth management that this configuration neither sets nor
// reads.
class StringEx : public String {
 public:
  int32_t capacity;
  int32_t spare;

  StringEx(const char* source = nullptr) : String(source) {}
  StringEx(const StringEx& other) : String(other) {}
  StringEx& operator=(const StringEx&) = delete;

  // Cuts the text to n characters when it is longer.
  void Truncate(int32_t n);
};
