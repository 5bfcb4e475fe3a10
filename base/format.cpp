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

// The text being written: where the next byte goes, how many bytes the room still takes
// besides the terminating 0, and the length the whole text has so far, which goes on growing
// when the room is full.
struct Output {
  char* at;
  size_t free;
  size_t length;
};

// Counts n more bytes of the text; returns where they go and sets *fit to how many of them the
// room takes.
char* Claim(Output* o, size_t n, size_t* fit) {
  char* start = o->at;
  *fit = n < o->free ? n : o->free;
  o->at += *fit;
  o->free -= *fit;
  o->length += n;
  return start;
}

// Literal runs and texts go by memcpy; the few bytes of a number, a sign or a pad by the loop,
// which costs less than the library call for them.
void Put(Output* o, const char* text, size_t n) {
  size_t fit;
  char* to = Claim(o, n, &fit);
  if (fit) memcpy(to, text, fit);
}

void PutFew(Output* o, const char* bytes, size_t n) {
  size_t fit;
  char* to = Claim(o, n, &fit);
  for (size_t k = 0; k < fit; k++) to[k] = bytes[k];
}

void Fill(Output* o, char c, size_t n) {
  size_t fit;
  char* to = Claim(o, n, &fit);
  for (size_t k = 0; k < fit; k++) to[k] = c;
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
    // Two digits per division, from the table of all pairs.
    static const char PAIRS[] =
        "00010203040506070809101112131415161718192021222324"
        "25262728293031323334353637383940414243444546474849"
        "50515253545556575859606162636465666768697071727374"
        "75767778798081828384858687888990919293949596979899";
    for (; magnitude >= 10; magnitude /= 100) {
      end -= 2;
      memcpy(end, PAIRS + 2 * (magnitude % 100), 2);
    }
    if (magnitude) *--end = char('0' + magnitude);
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
  PutFew(o, prefix, prefixLength);
  Fill(o, '0', zeros);
  PutFew(o, digits, n);
  if (s.flags & LEFT) Fill(o, ' ', pad);
}

void PutSigned(Output* o, const Spec& s, long long value, char conversion) {
  const char* sign = value < 0 ? "-" : (s.flags & PLUS) ? "+" : (s.flags & SPACE) ? " " : "";
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  if (value < 0) magnitude = 0 - magnitude;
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
    if (*p != '%') {
      if (!*p) return true;
      const char* run = p;
      p = strchrnul(p + 1, '%');
      Put(o, run, size_t(p - run));
      if (!*p) return true;
    }
    p++;
    if (*p == '%') {
      PutFew(o, p++, 1);
      continue;
    }
    Spec s;
    if (!ReadSpec(&p, &s, arguments) || !Convert(o, s, *p++, arguments)) return false;
  }
}

}  // namespace

int32_t FormatTextV(char* out, size_t room, const char* format, va_list arguments) {
  Output o = {out, room ? room - 1 : 0, 0};
  va_list work;
  va_copy(work, arguments);
  bool done = FormatInto(&o, format, &work);
  va_end(work);
  if (!done || o.length > INT32_MAX) return vsnprintf(out, room, format, arguments);
  if (room) *o.at = 0;
  return int32_t(o.length);
}

int32_t FormatText(char* out, size_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t length = FormatTextV(out, room, format, arguments);
  va_end(arguments);
  return length;
}
