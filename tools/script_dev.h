// Developer helpers around the script engine, shared by the script tool, the script tests and
// the benchmark. Compiled into each of them with the runtime namespace it uses (ZUV_RT).
#pragma once
#include <cstdint>
#include <string>

struct Grammar;

// Matches the text and runs both compiler passes on it: true with the compiled script's bytes,
// false after the matcher's message. The symbols must be bound and the name look-ups set.
bool CompileScript(Grammar* g, const std::string& text, std::string* compiled);

// The calling thread's registers a to z, as "a=1 b=0 ...".
std::string DescribeRegisters();

// Frees the parse-tree buffer that the last match left, as the program does after its test
// script, so that a leak check sees only what the caller made.
void ReleaseTreeBuffer();
