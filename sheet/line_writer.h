// How the sections of the sheet build their lines: text lines between pane borders, rules
// whose junctions follow the borders above and below them, texts placed at a column in a
// colour; and the hand-over of each finished line to WriteSheetLine. Used only inside sheet/.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "sheet/sheet.h"

namespace ZUV_RT {

// Console text attributes of the sheet.
constexpr uint8_t COLOUR_FRAME = 7;       // frame, rules, everything not coloured otherwise
constexpr uint8_t COLOUR_LABEL = 12;      // labels and captions
constexpr uint8_t COLOUR_VALUE = 10;      // main values
constexpr uint8_t COLOUR_CELL = 9;        // further values: table cells, lists
constexpr uint8_t COLOUR_COMPANION = 11;  // the rule that opens a companion's sheet

// The console's line characters (the same bytes in the OEM code pages 437 and 850).
constexpr char LINE_HORIZONTAL = char(0xC4);
constexpr char LINE_VERTICAL = char(0xB3);
constexpr char CORNER_TOP_LEFT = char(0xDA);
constexpr char CORNER_TOP_RIGHT = char(0xBF);
constexpr char CORNER_BOTTOM_LEFT = char(0xC0);
constexpr char CORNER_BOTTOM_RIGHT = char(0xD9);
constexpr char TEE_LEFT_END = char(0xC3);
constexpr char TEE_RIGHT_END = char(0xB4);
constexpr char TEE_DOWN = char(0xC2);
constexpr char TEE_UP = char(0xC1);
constexpr char CROSS = char(0xC5);

// The last column a placed text may reach: column 119 is the right border.
constexpr int32_t LAST_TEXT_COLUMN = SHEET_WIDTH - 2;

// The pane borders of a line besides the frame's at 0 and 119.
struct Borders {
  const int32_t* columns;
  int32_t count;
};

template <int32_t N>
constexpr Borders BordersAt(const int32_t (&columns)[N]) {
  return {columns, N};
}

constexpr Borders NO_BORDERS = {nullptr, 0};

// One sheet being drawn: where its lines go, the line being built and its colours. In export
// mode (an export file given) no line reaches the console.
struct SheetPage {
  int32_t buffer;
  FILE* exportFile;
  char line[SHEET_LINE_SIZE];
  uint8_t colours[SHEET_COLOURS];
};

// A page for the buffer, every colour 7.
void StartPage(SheetPage* page, int32_t buffer, FILE* exportFile);

// The line := blanks with a vertical line at 0, at 119 and at each border.
void TextLine(SheetPage* page, Borders borders);

// The line := the character in every column, all in the colour: a line without a frame.
void FillLine(SheetPage* page, char c, uint8_t colour);

// Draws a rule from the column to the right border: a tee at both ends and, at each border
// further right, a cross where a border of the line above goes on below, a tee up where it ends,
// a tee down where one begins.
void Rule(SheetPage* page, int32_t from, Borders above, Borders below);

// Places the formatted text at the column in the colour and returns the column after it. A text
// that would pass LAST_TEXT_COLUMN is cut there; a text longer than its field runs on over what
// follows it in the line.
int32_t Place(SheetPage* page, int32_t column, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t PlaceV(SheetPage* page, int32_t column, uint8_t colour, const char* format,
               va_list arguments);

// Places one character at the column in the colour, unless it lies past LAST_TEXT_COLUMN;
// returns the column after it.
int32_t PlaceChar(SheetPage* page, int32_t column, uint8_t colour, char c);

// Places blanks in the frame colour (the blanks between a label and its value, which clear
// what a longer text before them left there); returns the column after them.
int32_t Blanks(SheetPage* page, int32_t column, int32_t count);

// A label, a blank and the value formatted after it in its colour; returns the column after it.
int32_t Labelled(SheetPage* page, int32_t column, const char* label, uint8_t colour,
                 const char* format, ...) __attribute__((format(printf, 5, 6)));

// Hands the finished line to WriteSheetLine, unless the page is exported.
void EmitLine(SheetPage* page);

}  // namespace ZUV_RT
