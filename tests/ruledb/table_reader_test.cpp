// The table reader: splitting lines into fields, the header, empty lines, the field count,
// column look-up and the record arrays the loader makes.
#include "ruledb/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1252_literal.h"
#include "base/string.h"
#include "tests/base/log_probe.h"
#include "tests/ruledb/ruledb_test_support.h"

namespace {

// Copies of the fields of one handler call, kept as strings so they can still be compared after
// the reader has moved on.
typedef std::vector<std::string> Fields;

// The record type the loader allocates; Capture fills Name from the first field of each record
// line.
struct Row {
  String Name;
};
struct RowText {
  String Text;
};

// What the handler was given, call by call.
std::vector<Fields> HeaderCalls;
// Records each record call with its fields, while HeaderCalls takes only the header line.
std::vector<Fields> RecordCalls;
// Whether each record call came with a record; a patch table is loaded without arrays, so it gets
// false.
std::vector<bool> RecordPresent;

// This handler has the shape the loader calls, with header nonzero for the header line; for a
// record it copies the first field into Row and the last field into RowText.
void Capture(char** fields, void* record, void* textRecord, int32_t fieldCount, int header) {
  Fields f(fields, fields + fieldCount);
  if (header) {
    HeaderCalls.push_back(f);
    return;
  }
  RecordCalls.push_back(f);
  RecordPresent.push_back(record != nullptr);
  if (record) static_cast<Row*>(record)->Name.Assign(fields[0]);
  if (textRecord) static_cast<RowText*>(textRecord)->Text.Assign(fields[fieldCount - 1]);
}

class TableReaderTest : public RuleFolder {
 protected:
  // The globals outlive each test, so swapping them with empty vectors frees their storage rather
  // than only clearing it; the leak counts that LiveSince takes then find none of it.
  void TearDown() override {
    std::vector<Fields>().swap(HeaderCalls);
    std::vector<Fields>().swap(RecordCalls);
    std::vector<bool>().swap(RecordPresent);
    RuleFolder::TearDown();
  }
  // Loads a table of these bytes with rows and text rows; returns the loader's result and
  // leaves the arrays in rows and texts.
  int Load(const std::string& bytes, int32_t extra = 0) {
    WriteWholeFile("table.txt", bytes);
    // Stdout is captured because the loader prints its complaints there, and printed keeps them
    // for the tests to compare.
    testing::internal::CaptureStdout();
    int result =
        debugspace::SourceInit<Row, RowText>("table.txt", &rows, &texts, &count, Capture, extra, 0);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }
  // The loader hands back counted arrays, which are freed with DeleteCountedArray; the pointers
  // are reset so the next Load in a loop starts from null.
  void FreeArrays() {
    DeleteCountedArray(rows);
    DeleteCountedArray(texts);
    rows = nullptr;
    texts = nullptr;
  }
  Row* rows = nullptr;
  RowText* texts = nullptr;
  // Starts at -1 so a test can see whether the loader wrote a count.
  int32_t count = -1;
  std::string printed;
};

// The cases show the splitting rules. Runs of spaces and tabs count as one separator. A leading
// separator gives an empty first field. Quotes group text, and "" gives an empty field. Text right
// after a closing quote is dropped, so "b c"x becomes b c. An unclosed quote runs to the end of
// the line. A quote inside a word is kept as a letter. A trailing \r or separator adds no field.
// Punctuation does not separate.
TEST_F(TableReaderTest, SplitsFieldsAtSeparatorsAndQuotes) {
  struct Case {
    const char* line;
    Fields fields;
  } cases[] = {
      {"a  b\t\tc", {"a", "b", "c"}},
      {" a b", {"", "a", "b"}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"a \"\" b", {"a", "", "b"}},
      {"\"b c\"x d", {"b c", "d"}},
      {"a \"b c", {"a", "b c"}},
      {"a\"b c\"", {"a\"b", "c\""}},
      {"a b \t\r", {"a", "b"}},
      {"x;y,z:w_v \"\tq\"", {"x;y,z:w_v", "\tq"}},
  };
  for (const Case& c : cases) {
    // The header "H" and the line "-" come first because the reader skips the line after the
    // header, so each case's line is the only record.
    ASSERT_EQ(Load(std::string("H\n-\n") + c.line + "\n"), 0);
    ASSERT_EQ(RecordCalls.size(), 1u) << c.line;
    EXPECT_EQ(RecordCalls[0], c.fields) << c.line;
    RecordCalls.clear();
    FreeArrays();
  }
}

// A leading empty line is skipped before the header too, so the header comes from the second line
// and the records start two lines after the header line.
TEST_F(TableReaderTest, ReadsTheHeaderFromTheSecondLineWhenTheFirstIsEmpty) {
  ASSERT_EQ(Load("\nName Wert\nEins 1\nZwei 2\n"), 0);
  EXPECT_EQ(HeaderCalls, std::vector<Fields>({{"Name", "Wert"}}));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(RecordCalls, std::vector<Fields>({{"Eins", "1"}, {"Zwei", "2"}}));
  FreeArrays();
}

TEST_F(TableReaderTest, SkipsEmptyLinesWithoutCountingThem) {
  // "Bemerkung" is skipped as the line after the header. The empty lines, including one holding
  // only "\r", are neither counted nor reported, and the last line is read even without a final
  // newline.
  ASSERT_EQ(Load("Name Wert\nBemerkung\n\nEins 1\n\r\n\nZwei 2"), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(RecordCalls, std::vector<Fields>({{"Eins", "1"}, {"Zwei", "2"}}));
  EXPECT_EQ(printed, "");
  FreeArrays();
}

TEST_F(TableReaderTest, ReportsARecordWithAnotherFieldCount) {
  ASSERT_EQ(Load("Name Wert\n-\n   \nEins 1 2\n"), 0);
  EXPECT_EQ(RecordCalls, std::vector<Fields>({{""}, {"Eins", "1", "2"}}));
  EXPECT_EQ(printed,
            "Invalid Number in Database (1 instead of 2)\ntable.txt:3\n"
            "Invalid Number in Database (3 instead of 2)\ntable.txt:4\n");
  FreeArrays();
}

// The counted arrays hold the records and the extra records, which are not read.
TEST_F(TableReaderTest, MakesCountedArraysWithTheExtraRecords) {
  // The id of the next allocation, so LiveSince can later count what was allocated from here on
  // and is still alive.
  int32_t firstId = AllocNextId();
  ASSERT_EQ(Load("Name Text\n-\nEins a\nZwei b\n", 1), 0);
  ASSERT_EQ(count, 2);
  // Length 3 is the two records read plus the one extra record; the extra record stays empty, as
  // rows[2] shows.
  ASSERT_EQ(CountedArrayLength(rows), 3);
  ASSERT_EQ(CountedArrayLength(texts), 3);
  EXPECT_STREQ(rows[0].Name.Text(), "Eins");
  EXPECT_STREQ(rows[1].Name.Text(), "Zwei");
  EXPECT_EQ(rows[2].Name.Length(), 0);
  EXPECT_STREQ(texts[1].Text.Text(), "b");
  // The allocation record sits just before the array's counted header; the row array and the text
  // array are tagged differently.
  EXPECT_STREQ(RecordOf(reinterpret_cast<char*>(rows) - COUNTED_ARRAY_HEADER)->tag,
               "new[] SourceInit-Source");
  EXPECT_STREQ(RecordOf(reinterpret_cast<char*>(texts) - COUNTED_ARRAY_HEADER)->tag, "new[] ");
  FreeArrays();
  // The globals are emptied here, before the check, so their storage is not counted as a leak.
  std::vector<Fields>().swap(HeaderCalls);
  std::vector<Fields>().swap(RecordCalls);
  std::vector<bool>().swap(RecordPresent);
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST_F(TableReaderTest, AHeaderAndASecondLineGiveOnlyTheExtraRecords) {
  // A header and its second line with no records give a count of 0, yet the arrays still hold the
  // one extra record.
  ASSERT_EQ(Load("Name\n-\n", 1), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CountedArrayLength(rows), 1);
  EXPECT_TRUE(RecordCalls.empty());
  FreeArrays();
}

// Shapes that once could read or write past the line buffer or the field pointers.
TEST_F(TableReaderTest, ReadsOddShapesWithinItsBuffers) {
  // Each file is only a header line. Blanks alone give one empty field, and a leading blank adds
  // an empty first field. A lone quote gives an empty field, and quote-space gives " ". A zero
  // byte ends the line, so "x\0y z" reads as just x.
  struct Case {
    std::string bytes;
    Fields header;
  } cases[] = {
      {"a", {"a"}}, {" \t \t ", {""}}, {" a a a a", {"", "a", "a", "a", "a"}},
      {"\"", {""}}, {"\" ", {" "}},    {std::string("x\0y z", 5), {"x"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Load(c.bytes), 0);
    EXPECT_EQ(HeaderCalls.back(), c.header);
    EXPECT_EQ(count, 0);
    FreeArrays();
  }
}

// An empty file, or one holding only empty lines, has no header: the load returns 1, prints the
// message, leaves rows null and leaves nothing allocated.
TEST_F(TableReaderTest, AnEmptyTableOrOneWithoutHeaderIsReported) {
  int32_t firstId = AllocNextId();
  for (const char* bytes : {"", "\n\r\n\n"}) {
    EXPECT_EQ(Load(bytes), 1);
    EXPECT_EQ(printed, "No Header in Database table.txt\n");
    EXPECT_EQ(rows, nullptr);
  }
  // Freeing the captured text keeps its storage out of the LiveSince count.
  std::string().swap(printed);
  EXPECT_EQ(LiveSince(firstId), 0);
}

// A file that cannot be read returns 1 and prints FAILED followed by the reason, with nothing left
// allocated.
TEST_F(TableReaderTest, AMissingTableFails) {
  int32_t firstId = AllocNextId();
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      (debugspace::SourceInit<Row, RowText>("missing.txt", &rows, &texts, &count, Capture, 0, 0)),
      1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FAILED\nmissing.txt: cannot be read\n");
  EXPECT_EQ(LiveSince(firstId), 0);
}

// With the patch flag 1 and null arrays, the loader still counts the records and calls the handler
// for each, with a null record.
TEST_F(TableReaderTest, APatchTableHandsNoRecords) {
  WriteWholeFile("patch.txt", "Name\n-\nEins\nZwei\n");
  ASSERT_EQ(
      (debugspace::SourceInit<Row, RowText>("patch.txt", nullptr, nullptr, &count, Capture, 0, 1)),
      0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(RecordPresent, std::vector<bool>({false, false}));
}

// Only ASCII letters match regardless of case, so "Zäh" finds index 1 but "ZÄH" finds index 2 (ä
// and Ä are not folded). A prefix or a longer name gives -1, and the last argument 0 asks for no
// fatal exit.
TEST(FindDatabaseColumnTest, IgnoresTheCaseOfAsciiLettersOnly) {
  std::string names[] = {"Name", "zäh"_cp, "ZÄh"_cp, "name", "Wert"};
  char* fields[5];
  for (int i = 0; i < 5; i++) fields[i] = names[i].data();
  struct Case {
    const char* name;
    int32_t index;
  } cases[] = {
      {"NAME", 0}, {"Zäh"_cp, 1}, {"ZÄH"_cp, 2}, {"wert", 4}, {"Wer", -1}, {"Werte", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(debugspace::FindDatabaseColumn(fields, c.name, 5, 0), c.index) << c.name;
}

// With the last argument 1, a missing column prints its name and ends the program.
TEST(FindDatabaseColumnDeathTest, AMissingRequiredColumnEndsTheProgram) {
  std::string name = "Name";
  char* fields[] = {name.data()};
  EXPECT_EQ(FatalOutputOf([&] { debugspace::FindDatabaseColumn(fields, "Stack", 1, 1); }),
            "Value not found: Stack\nQuitting due to error\n");
}

}  // namespace
