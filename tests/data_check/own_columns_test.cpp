// The shipped rule data with the columns that we added to its tables taken out again (Waffenlos
// of Monsters.txt, HDPerCR of MonsterTypes.txt): a table in its original column set builds, no
// monster is handless, every type advances by 4 HG for each doubling of its hit dice, and
// monsters and mixed creatures are made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "ruledb/source.h"
#include "ruledb/source_build.h"
#include "tests/data_check/copied_build.h"

namespace {

using namespace debugspace;

constexpr int32_t MONSTER_KIND = 1, MIXED_KIND = 2;
constexpr int32_t CREATURES_PER_KIND = 60;
constexpr int32_t HG_SPREAD = 20;

// The table without its last column, which must be the one named: taken from the header and
// every record line; the second line, which the reader skips, stays.
void DropLastColumn(const std::string& path, const std::string& column) {
  std::string table = ReadWholeFile(path), kept;
  size_t line = 0;
  for (size_t at = 0; at < table.size(); line++) {
    size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    std::string text = table.substr(at, end - at);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (line != 1 && !text.empty()) {
      size_t tab = text.rfind('\t');
      ASSERT_NE(tab, std::string::npos) << path << " line " << line + 1;
      if (line == 0) {
        EXPECT_EQ(text.substr(tab + 1), column) << path;
      }
      text.resize(tab);
    }
    kept += text + "\n";
    at = end + 1;
  }
  WriteWholeFile(path, kept);
}

class OwnColumns : public CopiedBuild {};

// The HG that 4 for every doubling of the listed hit dice gives, at least the step's number.
int32_t DoublingShare(int32_t listedHD, int32_t hd, int32_t step) {
  double part = std::trunc(4.0 * std::log2(double(hd) / double(listedHD)) + 0.5);
  return std::max(step, int32_t(part));
}

TEST_F(OwnColumns, TablesWithoutThemBuildAndMakeMonstersAndMixedCreatures) {
  DropLastColumn("Build/Data/Monsters.txt", "Waffenlos");
  DropLastColumn("Build/Data/MonsterTypes.txt", "HDPerCR");
  testing::internal::CaptureStdout();
  int result = SourceInit();
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(result, 0) << printed;
  for (int32_t m = 0; m < TheSource.MonstersCount; m++)
    ASSERT_EQ(TheSource.Monsters[m].NoWeapons, 0) << TheSource.Monsters[m].Name.Text();
  for (int32_t t = 0; t < TheSource.MonsterTypesCount; t++)
    ASSERT_EQ(TheSource.MonsterTypes[t].HDPerCR, 0) << TheSource.MonsterTypes[t].Name.Text();

  PrepareCreations();
  Character* c = new Character;
  int32_t advanced = 0, mixed = 0;
  for (int32_t kind : {MONSTER_KIND, MIXED_KIND}) {
    for (int32_t seed = 0; seed < CREATURES_PER_KIND; seed++) {
      testing::internal::CaptureStdout();
      CreateSeeded(c, kind, seed, 2 + seed % HG_SPREAD);
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(c->IsMonster, 1) << "kind " << kind << " seed " << seed;
      const MonsterSource& m = TheSource.Monsters[c->Monster];
      mixed += c->IsMixed;
      if (kind != MONSTER_KIND || c->Template != 0 || c->HD <= m.HD) continue;
      advanced++;
      int32_t step = m.HDInc2 > 0 && c->HD >= m.HDInc2 ? 3 : m.HDInc > 0 && c->HD >= m.HDInc ? 2 : 1;
      EXPECT_EQ(c->CR, m.CR + DoublingShare(m.HD, c->HD, step)) << m.Name.Text() << " " << c->HD;
    }
  }
  DeleteCharacter(c);
  FreeCharContexts();
  printf("Advanced monsters %d, mixed creatures %d\n", advanced, mixed);
  EXPECT_GE(advanced, 5);
  EXPECT_GE(mixed, CREATURES_PER_KIND / 2);
  testing::internal::CaptureStdout();
  FreeSource();
  testing::internal::GetCapturedStdout();
}

}  // namespace
