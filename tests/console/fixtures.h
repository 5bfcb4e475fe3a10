// What the console tests share: scripted standard input and buffers read back as UTF-8.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/codepage.h"
#include "platform/console.h"

// Puts the text on standard input, read from a temporary file; it then ends.
inline bool FeedInput(const std::string& text) {
  char path[] = "/tmp/zuv-input-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  bool opened = freopen(path, "r", stdin) != nullptr;
  unlink(path);
  return written && opened && fileno(stdin) == STDIN_FILENO;
}

// The cells of a row from the column on, decoded by their code pages, trailing blanks cut.
inline std::string RowText(ConsoleHandle buffer, int32_t row, int32_t column = 0) {
  int32_t columns, rows;
  ConsoleGetSize(buffer, &columns, &rows);
  std::string text;
  for (int32_t x = column; x < columns; x++) {
    ConsoleCell cell = ConsoleReadCell(buffer, x, row);
    uint8_t byte = uint8_t(cell.byte);
    uint32_t cp = cell.codePage == CODE_PAGE_850 ? Cp850ToUnicode(byte) : Cp1252ToUnicode(byte);
    char utf8[4];
    text.append(utf8, EncodeUtf8(cp, utf8));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
