// FormatText against the C library's vsnprintf: the same bytes in the buffer and the same
// return value at every room, from none to more than enough, for tables of formats and for
// random formats of the grammar it handles itself or hands over whole.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>

#include "base/format.h"

namespace {

// Rooms larger than BUFFER are skipped below, so a text of BUFFER bytes or more is checked only at
// the rooms that fit.
constexpr size_t BUFFER = 16384;
// Both buffers are filled with this byte before each call, so a byte written by one formatter and
// not the other makes memcmp differ.
constexpr char UNTOUCHED = 0x55;

// Both formatters at rooms 0, 1, 2, half the text, one short, exact and ample; the buffers
// are compared whole, so a byte written past the room shows too.
void ExpectSameV(const char* format, va_list arguments) {
  // A va_list can be walked only once, so the length probe and each later call get their own
  // va_copy of the arguments.
  va_list probe;
  va_copy(probe, arguments);
  int length = vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  // A negative length, vsnprintf's error result, is treated as 0, so the rooms stay small.
  size_t n = length < 0 ? 0 : size_t(length);
  // For a 10-character text the rooms are 0, 1, 2, 5, 10, 11 and 16384. At room 10 the NUL takes
  // the last byte and one character is lost; 11 fits exactly.
  const size_t rooms[] = {0, 1, 2, n / 2, n, n + 1, BUFFER};
  // They are static, so the two 16 KiB buffers do not sit on the stack.
  static char mine[BUFFER], theirs[BUFFER];
  for (size_t room : rooms) {
    if (room > BUFFER) continue;
    memset(mine, UNTOUCHED, BUFFER);
    memset(theirs, UNTOUCHED, BUFFER);
    va_list a, b;
    va_copy(a, arguments);
    va_copy(b, arguments);
    int32_t got = FormatTextV(mine, room, format, a);
    int expected = vsnprintf(theirs, room, format, b);
    va_end(a);
    va_end(b);
    // A failed ASSERT returns only from this helper; the random test checks HasFatalFailure to
    // stop its own loop.
    ASSERT_EQ(got, expected) << '"' << format << "\" room " << room;
    ASSERT_EQ(memcmp(mine, theirs, BUFFER), 0)
        << '"' << format << "\" room " << room << ": \"" << mine << "\" vs \"" << theirs << '"';
  }
}

void ExpectSame(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  ExpectSameV(format, arguments);
  va_end(arguments);
}

// Values sit on the edges of char and short (127/128, 255/256, 32767, 65535/65536), so the hh and
// h conversions must truncate and wrap like the C library. INT_MIN cannot be negated within int.
const int INTS[] = {0, 1, -1, 7, 42, -42, 127, 128, 255, 256, -129, 32767, 65535, 65536,
                    1234567, INT_MAX, INT_MIN};

TEST(FormatText, IntegersWithFlagsWidthAndPrecision) {
  const char* formats[] = {"%d",   "%i",    "%5d",    "%-5d|", "%05d",   "%+d",    "% d",
                           "%+ d", "%- 4d", "%.3d",   "%.0d",  "%8.3d",  "%-08d|", "%08.3d",
                           "%+05i", "%x",   "%X",     "%#x",   "%#X",    "%#08x",  "%#.0x",
                           "%#.4x", "%-#6x|", "%u",   "%5u",   "%.0u",   "%hhd",   "%hd",
                           "%hhu", "%hu",   "%hhx",   "%hX",   "%+hhd",  "%2d",    "%3d",
                           "%1d",  "%10d",  "%0d",    "%-0+5d|"};
  for (const char* format : formats)
    for (int value : INTS) ExpectSame(format, value);
}

TEST(FormatText, WideIntegers) {
  // 4294967296 needs more than 32 bits, so a formatter that read only an int for %ld would differ.
  const long longs[] = {0, -1, LONG_MAX, LONG_MIN, 4294967296L, -4294967296L};
  for (const char* format : {"%ld", "%lu", "%lx", "%-12li|", "%+.15ld", "%020lX"})
    for (long value : longs) ExpectSame(format, value);
  const long long longLongs[] = {0, 1, -1, LLONG_MAX, LLONG_MIN, 123456789012LL};
  for (const char* format : {"%lld", "%llu", "%llX", "%3lld", "%#llx", "% .20lli"})
    for (long long value : longLongs) ExpectSame(format, value);
  const size_t sizes[] = {0, 1, SIZE_MAX, size_t(1) << 40};
  for (const char* format : {"%zu", "%zx", "%10zX"})
    for (size_t value : sizes) ExpectSame(format, value);
  // -SSIZE_MAX - 1 gives the most negative ssize_t without a literal that overflows.
  const ssize_t signedSizes[] = {0, -1, SSIZE_MAX, -SSIZE_MAX - 1};
  for (const char* format : {"%zd", "%+zi"})
    for (ssize_t value : signedSizes) ExpectSame(format, value);
}

TEST(FormatText, TextsAndCharacters) {
  // Includes the code page 1252 letters of the prompts and a null pointer.
  const char* texts[] = {"", "a", "Fertigkeit", "Zu erh\xF6hendes Attribut w\xE4hlen!\n",
                         nullptr};
  // The precisions 5, 6 and 7 sit on either side of the six characters glibc prints for a null %s.
  const char* formats[] = {"%s",    "%10s",  "%-10s|", "%.3s",   "%.0s",   "%10.3s",
                           "%.5s",  "%.6s",  "%.7s",   "%-8.6s|", "%23.23s", "%1s"};
  for (const char* format : formats)
    for (const char* text : texts) ExpectSame(format, text);
  for (const char* format : {"%c", "%3c", "%-3c|", "[%c]"})
    for (int c : {int('a'), 0, 0xE4, -28, 0x141}) ExpectSame(format, c);
}

TEST(FormatText, StarredWidthAndPrecision) {
  // A negative starred width means left-justify with its absolute value; a negative starred
  // precision counts as none given.
  for (int width : {-7, -1, 0, 1, 7})
    for (int precision : {-3, 0, 2, 9}) {
      ExpectSame("%*d|", width, 42);
      ExpectSame("%-*d|", width, -42);
      ExpectSame("%.*d|", precision, 42);
      ExpectSame("%*.*d|", width, precision, 0);
      ExpectSame("%*s|", width, "abc");
      ExpectSame("%.*s|", precision, "abcdef");
      ExpectSame("%*.*s|", width, precision, nullptr);
      ExpectSame("%0*x|", width, 255);
    }
}

TEST(FormatText, LiteralsAndMixedFormats) {
  ExpectSame("plain text without conversions");
  ExpectSame("");
  ExpectSame("%%");
  ExpectSame("100%% of %d%%", 7);
  ExpectSame("Fertigkeit Maximieren (%s)", "Klettern");
  ExpectSame("%20s: %d\n", "St\xE4rke", 18);
  ExpectSame("Template: %s, Bonus TW Level: %d\n", "Halbdrache", -3);
  ExpectSame("%d: Template: %s, TW Erh\xF6hung: %d\n", 3, "Skelett", 2);
  ExpectSame("%s%d * %d", "+", 2, 1);
  ExpectSame(" %21s Eff: %d   ", "Umhang des Widerstands", 12);
  ExpectSame("%2X%lld%c%-5s|%u", 10, 99LL, 'x', "ab", 3u);
  // With no buffer and room 0, FormatText still returns the full length: "12345 and more" is 14
  // characters.
  EXPECT_EQ(FormatText(nullptr, 0, "%d and %s", 12345, "more"), 14);
}

// What it hands to vsnprintf: other conversions, flags glibc treats its own way, malformed or
// oversized specifications.
TEST(FormatText, HandsOtherConversionsOver) {
  int i = 0;
  ExpectSame("%f|%5.2f|%e|%g", 1.5, 3.14159, -2e300, 0.0001);
  ExpectSame("a %d then %f", 3, 2.5);
  ExpectSame("%Lf", 1.25L);
  ExpectSame("%p %p", static_cast<void*>(&i), static_cast<void*>(nullptr));
  ExpectSame("%o|%#o|%5o", 8, 8, 0);
  ExpectSame("%jd %td", intmax_t(-5), ptrdiff_t(6));
  ExpectSame("%lc", wint_t('w'));
  ExpectSame("%ls", L"wide");
  ExpectSame("%'d", 1234567);
  ExpectSame("%2$s %1$s", "a", "b");
  ExpectSame("%#d %+u % x", 1, 2u, 3u);
  ExpectSame("%05s|%+s|%#c|%.2c", "ab", "cd", 'e', 'f');
  ExpectSame("%k %y %5%");
  ExpectSame("ends with %");
  ExpectSame("ends with %-5");
  ExpectSame("%hhhd %llld", 1, 2);
  ExpectSame("%5000d|%.5000d|%*d", 1, 2, 5000, 3);
}

// Random formats over a fixed list of argument types: each conversion takes the next
// argument, and is drawn among those that fit its type ('*' only where an int comes).
struct Arguments {
  // Field i holds the type KINDS[i] names, and ExpectSame passes the fields in this order, so a
  // conversion drawn for position i reads an argument of its own type.
  int i0;
  long l1;
  const char* s2;
  int i3;
  long long ll4;
  int i5;
  size_t z6;
  const char* s7;
  double d8;
  int i9;
  void* p10;
  int i11;
  int i12;
  const char* s13;
  int i14;
  int i15;
};

enum Kind { INT, LONG, LONG_LONG, SIZE, TEXT, DOUBLE, POINTER };
const Kind KINDS[] = {INT, LONG,   TEXT, INT,     LONG_LONG, INT, SIZE, TEXT,
                      DOUBLE, INT, POINTER, INT, INT,       TEXT, INT, INT};

// A single generator is seeded once, so the sequence of formats and arguments repeats exactly
// between runs. starred records which int positions a '*' took, so Draw gives those a width-sized
// value.
class FormatGrammar {
 public:
  explicit FormatGrammar(uint32_t seed) : random(seed) {}

  // Below(n) gives 0 to n-1; Below(6) gives 0 to 5.
  int Below(int n) { return int(random() % uint32_t(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <class T, size_t N>
  T Pick(const T (&choices)[N]) {
    return choices[Below(int(N))];
  }

  void Literal(std::string* format) {
    for (int k = Below(6); k > 0; k--) {
      // 1 + Below(255) is 1 to 255, so no NUL ends the format early. '%' is dropped, so a literal
      // never starts a conversion.
      char c = char(1 + Below(255));
      if (c != '%') *format += c;
    }
  }

  void Flags(std::string* format) {
    // Up to three flags, drawn with repeats, so combinations such as "--" or "0-" appear.
    for (int k = Below(4); k > 0; k--) *format += "-+ 0#"[Below(5)];
  }

  // A width or precision of digits; sometimes '*', which takes an int argument.
  void Count(std::string* format, int* next) {
    // '*' is chosen only when arguments remain and the next one is an int. It consumes that
    // argument, so the conversion itself takes the one after.
    if (OneIn(3) && *next < 16 && KINDS[*next] == INT) {
      *format += '*';
      starred[(*next)++] = true;
    } else if (OneIn(50)) {
      *format += "5000";
    } else {
      *format += std::to_string(Below(25));
    }
  }

  // One conversion for the argument at *next (after those '*' takes).
  void Conversion(std::string* format, int* next) {
    *format += '%';
    Flags(format);
    if (OneIn(2)) Count(format, next);
    if (OneIn(2)) {
      *format += '.';
      // A quarter of the time the precision is a bare '.', which counts as precision zero.
      if (!OneIn(4)) Count(format, next);
    }
    // Once all 16 arguments are taken, the specification is closed with '%', as in "%-5%", which
    // needs no argument.
    if (*next >= 16) {
      *format += '%';
      return;
    }
    static const char* const INT_CONVERSIONS[] = {"d", "i", "u", "x", "X", "c", "hhd", "hd",
                                                  "hhu", "hx", "o", "hhX"};
    static const char* const LONG_CONVERSIONS[] = {"ld", "li", "lu", "lx", "lX", "lo"};
    static const char* const LONG_LONG_CONVERSIONS[] = {"lld", "lli", "llu", "llx", "llX"};
    static const char* const SIZE_CONVERSIONS[] = {"zu", "zx", "zX", "zd"};
    static const char* const DOUBLE_CONVERSIONS[] = {"f", "e", "g", "a", "E", "G"};
    // Reading KINDS and advancing next together keeps each conversion on exactly one argument of
    // the type it expects.
    switch (KINDS[(*next)++]) {
      case INT: *format += Pick(INT_CONVERSIONS); break;
      case LONG: *format += Pick(LONG_CONVERSIONS); break;
      case LONG_LONG: *format += Pick(LONG_LONG_CONVERSIONS); break;
      case SIZE: *format += Pick(SIZE_CONVERSIONS); break;
      case TEXT: *format += 's'; break;
      case DOUBLE: *format += Pick(DOUBLE_CONVERSIONS); break;
      case POINTER: *format += 'p'; break;
    }
  }

  std::string Format() {
    std::string format;
    int next = 0;
    for (bool& s : starred) s = false;
    // k runs from Below(7) down to 0, giving one to seven pieces, each a literal followed by "%%"
    // or a conversion. A final literal ends the format.
    for (int k = Below(7); k >= 0; k--) {
      Literal(&format);
      if (OneIn(8))
        format += "%%";
      else
        Conversion(&format, &next);
    }
    Literal(&format);
    return format;
  }

  // An int argument; one that '*' takes stays a small width or precision, or passes
  // the largest one handled.
  int Int(int position) {
    static const int SPECIAL[] = {0, -1, 1, INT_MIN, INT_MAX, 255, -128, 65536};
    // A starred int is -20 to 20, or 5000 one time in twenty, so widths stay small except in the
    // oversized case.
    if (starred[position]) return OneIn(20) ? 5000 : Below(41) - 20;
    // Otherwise a special value one time in three, else 32 random bits taken as an int (so
    // possibly negative) and shifted right 0 to 30 places to spread the magnitude.
    return OneIn(3) ? Pick(SPECIAL) : int(random()) >> Below(31);
  }

  Arguments Draw() {
    static const char* const TEXTS[] = {"", "x", "Fertigkeit Maximieren", "\xC4\xD6\xDC\xDF",
                                        nullptr};
    // target is static, so p10 is either null or the same non-null address on every draw.
    static int target;
    // Two draws make 64 bits, shifted right 0 to 63 places; ll4 takes their complement and z6 the
    // same bits as size_t.
    uint64_t wide = (uint64_t(random()) << 32 | random()) >> Below(64);
    // A braced list is evaluated left to right, so the draws happen in a fixed order and the seed
    // alone decides every argument.
    return {Int(0),         long(wide),   Pick(TEXTS), Int(3),  (long long)(~wide),
            Int(5),         size_t(wide), Pick(TEXTS), double(Int(8)) / 7, Int(9),
            OneIn(2) ? &target : nullptr, Int(11), Int(12), Pick(TEXTS), Int(14), Int(15)};
  }

 private:
  std::mt19937 random;
  bool starred[16] = {};
};

TEST(FormatText, RandomFormatsMatchVsnprintf) {
  constexpr int FORMATS = 4000;
  FormatGrammar grammar(20261214);
  for (int k = 0; k < FORMATS; k++) {
    std::string format = grammar.Format();
    Arguments a = grammar.Draw();
    // All 16 arguments are passed each time; both formatters ignore those the format does not
    // reach.
    ExpectSame(format.c_str(), a.i0, a.l1, a.s2, a.i3, a.ll4, a.i5, a.z6, a.s7, a.d8, a.i9, a.p10,
               a.i11, a.i12, a.s13, a.i14, a.i15);
    // Stops at the first mismatch, since the assertions inside ExpectSameV return only from that
    // helper.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
