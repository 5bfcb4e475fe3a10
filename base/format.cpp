// Text formatting as vsnprintf does it for the conversions that prompts and sheet fields use;
// the C library's general path costs several times more for these short texts.
#include "base/format.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// A width or precision above this is left to vsnprintf, which also knows when the text's
// length no longer fits its return value.
constexpr int32_t MAX_FIELD = 4096;

// The flags of one conversion.
constexpr uint32_t LEFT = 1, PLUS = 2, SPACE = 4, ZERO = 8, ALTERNATE = 16;

// The argument types that the length modifiers name: none, hh, h, l, ll, z.
enum Size : uint8_t { SIZE_INT, SIZE_CHAR, SIZE_SHORT, SIZE_LONG, SIZE_LONG_LONG, SIZE_T };

using SignedSize = std::make_signed_t<size_t>;

// One conversion's flags, width and precision (-1 when none is given).
struct Spec {
  uint32_t flags;
  int32_t width;
  int32_t precision;
  Size size;
};

// The text being written: the buffer, its room and the length the whole text has so far,
// which goes on growing when the room is full.
struct Output {
  char* out;
  size_t room;
  size_t length;
};

// What the room still holds besides the terminating 0.
size_t Free(const Output* o) { return o->length + 1 < o->room ? o->room - 1 - o->length : 0; }

void Put(Output* o, const char* text, size_t n) {
  size_t free = Free(o);
  if (free) memcpy(o->out + o->length, text, n < free ? n : free);
  o->length += n;
}

void Fill(Output* o, char c, size_t n) {
  size_t free = Free(o);
  if (free) memset(o->out + o->length, c, n < free ? n : free);
  o->length += n;
}

// The text within the width: blanks before it, or after it for the flag '-'.
void PutPadded(Output* o, const Spec& s, const char* text, size_t n) {
  size_t pad = size_t(s.width) > n ? size_t(s.width) - n : 0;
  if (!(s.flags & LEFT)) Fill(o, ' ', pad);
  Put(o, text, n);
  if (s.flags & LEFT) Fill(o, ' ', pad);
}

// A null pointer prints as glibc prints it: "(null)", or nothing when the precision is shorter.
void PutString(Output* o, const Spec& s, const char* text) {
  static const char NULL_TEXT[] = "(null)";
  constexpr int32_t NULL_LENGTH = int32_t(sizeof NULL_TEXT) - 1;
  size_t n;
  if (!text) {
    text = NULL_TEXT;
    n = s.precision < 0 || s.precision >= NULL_LENGTH ? NULL_LENGTH : 0;
  } else {
    n = s.precision < 0 ? strlen(text) : strnlen(text, size_t(s.precision));
  }
  PutPadded(o, s, text, n);
}

// The digits of the magnitude, written backwards so that they end at end; returns their start.
char* Digits(char* end, unsigned long long magnitude, char conversion) {
  if (conversion == 'x' || conversion == 'X') {
    const char* digits = conversion == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    for (; magnitude; magnitude >>= 4) *--end = digits[magnitude & 15];
  } else {
    for (; magnitude; magnitude /= 10) *--end = char('0' + magnitude % 10);
  }
  return end;
}

// An integer: the prefix (sign or "0x"), zeros up to the precision or, for the flag '0', up to
// the width, then the digits; a zero with precision 0 has none.
void PutInteger(Output* o, const Spec& s, unsigned long long magnitude, char conversion,
                const char* prefix, size_t prefixLength) {
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* digits = Digits(end, magnitude, conversion);
  size_t n = size_t(end - digits), zeros = 0;
  if (s.precision >= 0)
    zeros = size_t(s.precision) > n ? size_t(s.precision) - n : 0;
  else if (n == 0)
    zeros = 1;
  size_t body = prefixLength + zeros + n;
  size_t pad = size_t(s.width) > body ? size_t(s.width) - body : 0;
  if ((s.flags & (ZERO | LEFT)) == ZERO && s.precision < 0) zeros += pad, pad = 0;
  if (!(s.flags & LEFT)) Fill(o, ' ', pad);
  Put(o, prefix, prefixLength);
  Fill(o, '0', zeros);
  Put(o, digits, n);
  if (s.flags & LEFT) Fill(o, ' ', pad);
}

void PutSigned(Output* o, const Spec& s, long long value, char conversion) {
  const char* sign = value < 0 ? "-" : (s.flags & PLUS) ? "+" : (s.flags & SPACE) ? " " : "";
  unsigned long long magnitude = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
  PutInteger(o, s, magnitude, conversion, sign, *sign ? 1 : 0);
}

void PutUnsigned(Output* o, const Spec& s, unsigned long long value, char conversion) {
  bool prefixed = (s.flags & ALTERNATE) && value && conversion != 'u';
  PutInteger(o, s, value, conversion, conversion == 'x' ? "0x" : "0X", prefixed ? 2 : 0);
}

long long SignedArgument(Size size, va_list* arguments) {
  switch (size) {
    case SIZE_CHAR: return static_cast<signed char>(va_arg(*arguments, int));
    case SIZE_SHORT: return static_cast<short>(va_arg(*arguments, int));
    case SIZE_LONG: return va_arg(*arguments, long);
    case SIZE_LONG_LONG: return va_arg(*arguments, long long);
    case SIZE_T: return va_arg(*arguments, SignedSize);
    case SIZE_INT: break;
  }
  return va_arg(*arguments, int);
}

unsigned long long UnsignedArgument(Size size, va_list* arguments) {
  switch (size) {
    case SIZE_CHAR: return static_cast<unsigned char>(va_arg(*arguments, unsigned));
    case SIZE_SHORT: return static_cast<unsigned short>(va_arg(*arguments, unsigned));
    case SIZE_LONG: return va_arg(*arguments, unsigned long);
    case SIZE_LONG_LONG: return va_arg(*arguments, unsigned long long);
    case SIZE_T: return va_arg(*arguments, size_t);
    case SIZE_INT: break;
  }
  return va_arg(*arguments, unsigned);
}

uint32_t FlagOf(char c) {
  switch (c) {
    case '-': return LEFT;
    case '+': return PLUS;
    case ' ': return SPACE;
    case '0': return ZERO;
    case '#': return ALTERNATE;
  }
  return 0;
}

// The digits of a width or precision; false when they pass MAX_FIELD.
bool ReadCount(const char** at, int32_t* count) {
  const char* p = *at;
  int32_t n = 0;
  for (; *p >= '0' && *p <= '9'; p++)
    if ((n = n * 10 + (*p - '0')) > MAX_FIELD) return false;
  *at = p;
  *count = n;
  return true;
}

// A width given as '*' is the next argument; a negative one is the flag '-' with its magnitude.
bool ReadWidth(const char** at, Spec* s, va_list* arguments) {
  if (**at != '*') return ReadCount(at, &s->width);
  (*at)++;
  int value = va_arg(*arguments, int);
  if (value < 0) {
    if (value == INT_MIN) return false;
    s->flags |= LEFT;
    value = -value;
  }
  s->width = value;
  return value <= MAX_FIELD;
}

// A precision given as '*' is the next argument; a negative one counts as none.
bool ReadPrecision(const char** at, Spec* s, va_list* arguments) {
  s->precision = -1;
  if (**at != '.') return true;
  (*at)++;
  if (**at != '*') return ReadCount(at, &s->precision);
  (*at)++;
  int value = va_arg(*arguments, int);
  s->precision = value < 0 ? -1 : value;
  return value <= MAX_FIELD;
}

Size ReadSize(const char** at) {
  const char* p = *at;
  Size size = SIZE_INT;
  if (*p == 'h')
    size = p[1] == 'h' ? (p++, SIZE_CHAR) : SIZE_SHORT;
  else if (*p == 'l')
    size = p[1] == 'l' ? (p++, SIZE_LONG_LONG) : SIZE_LONG;
  else if (*p == 'z')
    size = SIZE_T;
  if (size != SIZE_INT) p++;
  *at = p;
  return size;
}

// Reads flags, width, precision and length modifier up to the conversion letter.
bool ReadSpec(const char** at, Spec* s, va_list* arguments) {
  s->flags = 0;
  for (uint32_t flag; (flag = FlagOf(**at)) != 0; (*at)++) s->flags |= flag;
  if (!ReadWidth(at, s, arguments) || !ReadPrecision(at, s, arguments)) return false;
  s->size = ReadSize(at);
  return true;
}

// One conversion; false for what it leaves to vsnprintf, flags included whose effect glibc
// does not define alike everywhere (such as '0' on a text).
bool Convert(Output* o, const Spec& s, char conversion, va_list* arguments) {
  switch (conversion) {
    case 'd':
    case 'i':
      if (s.flags & ALTERNATE) return false;
      PutSigned(o, s, SignedArgument(s.size, arguments), conversion);
      return true;
    case 'u':
    case 'x':
    case 'X':
      if (s.flags & (PLUS | SPACE) || (conversion == 'u' && s.flags & ALTERNATE)) return false;
      PutUnsigned(o, s, UnsignedArgument(s.size, arguments), conversion);
      return true;
    case 's':
      if (s.size != SIZE_INT || s.flags & ~LEFT) return false;
      PutString(o, s, va_arg(*arguments, const char*));
      return true;
    case 'c': {
      if (s.size != SIZE_INT || s.flags & ~LEFT || s.precision >= 0) return false;
      char c = char(va_arg(*arguments, int));
      PutPadded(o, s, &c, 1);
      return true;
    }
  }
  return false;
}

// Formats the whole text; false at the first conversion that is left to vsnprintf.
bool FormatInto(Output* o, const char* format, va_list* arguments) {
  const char* p = format;
  for (;;) {
    const char* run = p;
    while (*p && *p != '%') p++;
    Put(o, run, size_t(p - run));
    if (!*p) return true;
    p++;
    if (*p == '%') {
      Put(o, p++, 1);
      continue;
    }
    Spec s;
    if (!ReadSpec(&p, &s, arguments) || !Convert(o, s, *p++, arguments)) return false;
  }
}

}  // namespace

int32_t FormatTextV(char* out, size_t room, const char* format, va_list arguments) {
  Output o = {out, room, 0};
  va_list work;
  va_copy(work, arguments);
  bool done = FormatInto(&o, format, &work);
  va_end(work);
  if (!done || o.length > INT32_MAX) return vsnprintf(out, room, format, arguments);
  if (room) out[o.length < room ? o.length : room - 1] = 0;
  return int32_t(o.length);
}

int32_t FormatText(char* out, size_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t length = FormatTextV(out, room, format, arguments);
  va_end(arguments);
  return length;
}
