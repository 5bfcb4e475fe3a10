// String, StringEx and OwnedPtr: owned copies, the shared empty text and their blocks in the
// allocation log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cp1252_literal.h"
#include "base/owned_ptr.h"
#include "base/string.h"
#include "tests/base/log_probe.h"

namespace {

// Notes the next allocation ID, so the LiveSince and AllocNextId checks see only blocks made
// during the test.
class StringTest : public ::testing::Test {
 protected:
  void SetUp() override { firstId = AllocNextId(); }
  int32_t firstId = 0;

  static void ExpectEmpty(const String& s) {
    EXPECT_EQ(s.text, SharedEmptyText);
    EXPECT_EQ(s.owns, 0);
    EXPECT_EQ(s.length, 0);
  }
};

// An unchanged AllocNextId shows that none of these empty forms, null and copies included,
// allocated a block.
TEST_F(StringTest, EmptyTextsAllocateNothing) {
  String none;
  String empty("");
  String fromNull(nullptr);
  String copyOfEmpty(empty);
  StringEx array[3];
  const String* all[] = {&none, &empty, &fromNull, &copyOfEmpty, &array[0], &array[2]};
  for (const String* s : all) ExpectEmpty(*s);
  EXPECT_EQ(AllocNextId(), firstId);
}

// Changing source after construction leaves s intact; the "String" block holds 7 bytes, six
// letters and the terminator, and a copy gets its own block.
TEST_F(StringTest, ATextBecomesAnOwnedCopyTaggedString) {
  char source[] = "Zauber";
  String s(source);
  source[0] = 'X';
  EXPECT_STREQ(s.Text(), "Zauber");
  EXPECT_EQ(s.Length(), 6);
  EXPECT_EQ(s.owns, 1);
  ASSERT_NE(RecordOf(s.text), nullptr);
  EXPECT_STREQ(RecordOf(s.text)->tag, "String");
  EXPECT_EQ(RecordOf(s.text)->size, 7);
  String copy(s);
  EXPECT_NE(copy.text, s.text);
  EXPECT_STREQ(copy.text, "Zauber");
}

TEST_F(StringTest, DestroyingFreesTheBuffer) {
  {
    String s("abc");
    StringEx e("def");
    String* onHeap = new String("ghi");
    delete onHeap;
  }
  EXPECT_EQ(LiveSince(firstId), 0);
}

TEST_F(StringTest, AppendingAnEmptyTextChangesNothing) {
  String s("abc");
  char* before = s.text;
  int32_t id = AllocNextId();
  s.Append("");
  s.Append(String());
  EXPECT_EQ(s.text, before);
  EXPECT_EQ(s.length, 3);
  EXPECT_EQ(AllocNextId(), id);
}

// Each growth adds "-re" to the tag: an empty String appended twice reaches "String-re-re", and
// one made from text and grown once gets "String-re".
TEST_F(StringTest, AppendingGrowsTheBufferUnderStringRe) {
  String s;
  s.Append("abc");
  EXPECT_STREQ(s.text, "abc");
  EXPECT_EQ(s.owns, 1);
  EXPECT_STREQ(RecordOf(s.text)->tag, "String-re");
  s.Append(String("de"));
  EXPECT_STREQ(s.text, "abcde");
  EXPECT_EQ(s.length, 5);
  EXPECT_STREQ(RecordOf(s.text)->tag, "String-re-re");
  String grown("x");
  grown.Append("y");
  EXPECT_STREQ(RecordOf(grown.text)->tag, "String-re");
}

// Assigning empty text frees the block; assigning text makes a fresh "String" block, and assigning
// a string to itself keeps the text.
TEST_F(StringTest, AssigningAnEmptyTextFreesTheBuffer) {
  String s("abc");
  s.Assign(String());
  ExpectEmpty(s);
  EXPECT_EQ(LiveSince(firstId), 0);
  s.Assign("xyz");
  EXPECT_STREQ(s.text, "xyz");
  EXPECT_STREQ(RecordOf(s.text)->tag, "String");
  s.Assign(s);
  EXPECT_STREQ(s.text, "xyz");
  s.Assign("");
  ExpectEmpty(s);
  EXPECT_EQ(LiveSince(firstId), 0);
}

// A thread on the plain heap logs nothing; each buffer grows and goes back on the heap it came
// from, whichever heap the thread that grows or frees it uses then.
TEST_F(StringTest, TextsOfAPlainHeapThreadStayOutOfTheLog) {
  // SetTextHeap returns the heap it replaces, which is restored at the end; under TEXT_PLAIN,
  // AllocNextId stays at firstId.
  TextHeap before = SetTextHeap(TEXT_PLAIN);
  String plain("Zauber");
  StringEx grown;
  grown.Append("Schwert");
  EXPECT_EQ(plain.owns, TEXT_PLAIN);
  EXPECT_EQ(grown.owns, TEXT_PLAIN);
  EXPECT_EQ(AllocNextId(), firstId);
  String logged;
  {
    // Only the block of logged enters the log; plain and grown change on their own plain heap, so
    // one live block remains.
    SetTextHeap(TEXT_LOGGED);
    logged.Assign("Bogen");
    plain.Append(" der Macht");
    grown.Truncate(3);
    SetTextHeap(TEXT_PLAIN);
  }
  EXPECT_EQ(logged.owns, TEXT_LOGGED);
  EXPECT_STREQ(plain.Text(), "Zauber der Macht");
  EXPECT_STREQ(grown.Text(), "Sch");
  EXPECT_EQ(RecordOf(plain.text), nullptr);
  EXPECT_EQ(LiveSince(firstId), 1);
  logged.Append("schütze"_cp);
  plain.Clear();
  grown.Clear();
  logged.Clear();
  EXPECT_EQ(LiveSince(firstId), 0);
  EXPECT_EQ(SetTextHeap(before), TEXT_PLAIN);
}

// A length at or above the current one keeps the buffer; a length of 0 frees it and returns the
// string to the shared empty text.
TEST_F(StringTest, TruncateCutsOnlyLongerTexts) {
  StringEx s("abcdef");
  char* before = s.text;
  s.Truncate(6);
  s.Truncate(10);
  EXPECT_EQ(s.text, before);
  EXPECT_EQ(s.length, 6);
  s.Truncate(3);
  EXPECT_STREQ(s.text, "abc");
  EXPECT_EQ(s.length, 3);
  s.Truncate(0);
  ExpectEmpty(s);
  EXPECT_EQ(LiveSince(firstId), 0);
}

// A prefix is unequal in either direction, and != must be the exact negation of Equals.
TEST_F(StringTest, EqualsIsExactAndCaseSensitive) {
  struct Case {
    const char *a, *b;
    int equal;
  } cases[] = {
      {"Schwert", "Schwert", 1},
      {"Schwert", "schwert", 0},
      {"Schwert", "Schwer", 0},
      {"Schwer", "Schwert", 0},
      {"", "", 1},
      {"", "a", 0},
  };
  for (const Case& c : cases) {
    String a(c.a), b(c.b);
    EXPECT_EQ(a.Equals(c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a.Equals(b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(a != c.b, !c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
}

// Only a to z are raised; the other letter, the digit and the dash stay as they are, and an empty
// String stays on the shared empty text.
TEST_F(StringTest, ToUpperChangesOnlyTheLettersAToZ) {
  String s("zäh-1b"_cp);
  s.ToUpper();
  EXPECT_STREQ(s.text, "ZäH-1B"_cp);
  String empty;
  empty.ToUpper();
  ExpectEmpty(empty);
}

// Contains points into the text itself, here at offset 2; CopyTo writes all 7 bytes, terminator
// included, and returns the String's own text.
TEST_F(StringTest, ContainsAndCopyTo) {
  String s("abcabc");
  EXPECT_EQ(s.Contains("ca"), s.text + 2);
  EXPECT_EQ(s.Contains("x"), nullptr);
  char buffer[8];
  memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(s.CopyTo(buffer), s.text);
  EXPECT_EQ(std::string(buffer, 7), std::string("abcabc", 7));
}

// Strings made after the swap use the new empty text, and Truncate(0) returns to it; old is
// restored so later tests see the original.
TEST_F(StringTest, EmptyTextsFollowTheSharedEmptyTextWhenItMoves) {
  char* old = SharedEmptyText;
  char movedZero = 0;
  {
    String before;
    SharedEmptyText = &movedZero;
    String s;
    EXPECT_EQ(s.text, &movedZero);
    s.Append("a");
    EXPECT_STREQ(RecordOf(s.text)->tag, "String-re");
    // A text made before the move still points at the old empty text, and grows all the same.
    before.Append("b");
    EXPECT_STREQ(before.Text(), "b");
    StringEx e("abc");
    e.Truncate(0);
    EXPECT_EQ(e.text, &movedZero);
  }
  SharedEmptyText = old;
  EXPECT_EQ(LiveSince(firstId), 0);
}

// The record of the array shows the name given to SetNewTag after "new[] ", and delete[] must
// destroy every element, freeing both texts.
TEST_F(StringTest, ArrayDeleteDestroysEveryElement) {
  SetNewTag("Test-texts");
  StringEx* texts = new StringEx[3];
  EXPECT_STREQ(AllocRecord(AllocHighestIndex())->tag, "new[] Test-texts");
  texts[0].Assign("x");
  texts[2].Append("yz");
  delete[] texts;
  EXPECT_EQ(LiveSince(firstId), 0);
}

// Free on an empty OwnedPtr does nothing; on a full one it frees the block and leaves Get
// returning null.
TEST(OwnedPtrTest, FreesItsBlockWhenDestroyed) {
  int32_t firstId = AllocNextId();
  {
    OwnedPtr<char> owned(static_cast<char*>(mallocloga(8, "Test-owned")));
    OwnedPtr<int> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    empty.Free();
  }
  EXPECT_EQ(LiveSince(firstId), 0);
  OwnedPtr<char> freed(static_cast<char*>(mallocloga(8, "Test-owned")));
  freed.Free();
  EXPECT_EQ(freed.Get(), nullptr);
  EXPECT_EQ(LiveSince(firstId), 0);
}

// Set does not free the older block: it stays in the log under its tag and is freed by hand.
TEST(OwnedPtrTest, SettingOverAnOlderBlockLeavesItInTheLog) {
  char* older = static_cast<char*>(mallocloga(8, "Test-older"));
  {
    OwnedPtr<char> owned(older);
    char* newer = static_cast<char*>(mallocloga(8, "Test-newer"));
    EXPECT_EQ(owned.Set(newer), newer);
    EXPECT_EQ(owned.Get(), newer);
  }
  ASSERT_NE(RecordOf(older), nullptr);
  EXPECT_STREQ(RecordOf(older)->tag, "Test-older");
  freeloga(older);
}

}  // namespace
