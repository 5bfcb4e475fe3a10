// The terminal's modes that the program changes (raw key reads, the alternate screen) and
// their restoration on every way out: normal exit, fatal exit, SIGINT, SIGTERM, SIGHUP and
// SIGQUIT; a stop (Ctrl-Z) hands the shell its modes and a continue takes the raw mode back.
#pragma once

// Non-zero when standard input, respectively standard output, is a terminal.
int StdinIsTerminal();
int StdoutIsTerminal();

// Key reads: the input terminal without canonical mode and echo until TerminalLeaveRaw.
void TerminalEnterRaw();
void TerminalLeaveRaw();

// Switches the output terminal to its alternate screen and back. The sequences go out through
// the standard output stream, so they keep their order with the text around them.
void TerminalEnterAlternate();
void TerminalLeaveAlternate();

// Puts back the input mode and the normal screen if they were changed. Safe to call more than
// once and from a signal handler (it only writes and sets the terminal's attributes).
void TerminalRestore();

// Installs the handlers of the ending signals (otherwise installed when the terminal is first
// changed) at once: an ending signal then removes the temporary files of the replacements in
// progress, runs the hook (signal-safe enough for a last flush) and restores the terminal.
void InstallEndingSignalHandlers(void (*hook)());
