// Text formatting as vsnprintf does it, without the C library's stream machinery for the
// conversions that prompts and sheet fields use: literal text, %%, %s, %c and the integer
// conversions d i u x X with the flags - + space 0 #, a width and a precision (digits or '*')
// and the length modifiers hh h l ll z. Any other conversion (floating point, %p, %n, %o, ...)
// or flag has the whole text formatted by vsnprintf itself, so the result is always its own.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// vsnprintf's contract: writes at most room - 1 bytes and a terminating 0 (nothing when room is
// 0) and returns the length that the whole text has.
int32_t FormatTextV(char* out, size_t room, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));

// The same with the arguments given in place, as snprintf takes them.
int32_t FormatText(char* out, size_t room, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
