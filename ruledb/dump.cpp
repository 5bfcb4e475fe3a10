// The dump file of the rule database: its writer DumpSource and its reader ReAlloc.
//
// Layout; every integer is 32 bits, little-endian like the program's own data:
//
//   offset         bytes  content
//   0              5      "ZUVS" and a zero byte; written, never checked
//   5              4      N, the region size
//   9              N      the region image, from REGION_BASE on
//   9 + N          4      S, the size of the Source object: only this build's size is taken
//   13 + N         S      the Source object byte for byte, its SymbolNames null
//   then, once per extra block (one: the grammar's symbol-name block):
//                  4      L, the block's size
//                  L      the block
//   then           4      C, the size of the check block, CHECK_BLOCK_SIZE
//                  C      the check block: the layout fingerprint of the writing build, the
//                         checksum of the image, the Source and the extra blocks, and the stamp
//                         of the input folder the database was built from (8 bytes each)
//   end of file: the file ends exactly here.
//
// The image and the Source hold raw pointers into the region, so the reader takes a dump only
// when it is provably this build's: the size words must add up to the file's size before
// anything is reserved or read, the fingerprint must be this build's, the checksum must match
// what was read, and every pointer the Source holds into the database must lie in the region.
#include "ruledb/dump.h"

#include <cstdio>
#include <cstring>

#include "base/allocator.h"
#include "base/print.h"
#include "base/process.h"
#include "base/string.h"
#include "grammar/grammar.h"
#include "platform/files.h"
#include "ruledb/counted_array.h"
#include "ruledb/record_layout.h"
#include "ruledb/region.h"
#include "ruledb/source.h"

uint8_t DumpTablesChanged = 0;

namespace {

const char DUMP_MAGIC[] = "ZUVS";  // with its zero byte
constexpr int64_t MAGIC_SIZE = sizeof(DUMP_MAGIC);
constexpr int64_t WORD_SIZE = sizeof(uint32_t);
constexpr int64_t IMAGE_OFFSET = MAGIC_SIZE + WORD_SIZE;

struct CheckBlock {
  uint64_t fingerprint;
  uint64_t checksum;
  uint64_t inputs;
};
constexpr uint32_t CHECK_BLOCK_SIZE = sizeof(CheckBlock);
static_assert(CHECK_BLOCK_SIZE == 24, "the check block is three 64-bit words");

// The folder the database is built from. A start compares the stamp of its files (names, sizes,
// modification times) with the dump's, so that an edited table is never silently ignored and
// still no table is read.
const char INPUT_FOLDER[] = "Build";
// Room for a path below the input folder; a deeper path would be cut and still be stamped.
constexpr size_t MAX_INPUT_PATH = 4096;

// A dump is written under a unique hidden name beside its own, "<folder>/.<name>-XXXXXX", and
// takes its name only once whole: never a fixed name, which a link could send elsewhere and
// two rebuilds in one folder would share.
const char TEMPORARY_MARK[] = "-XXXXXX";

const char SIZE_DID_NOT_FIT[] = "Dump File Size did not fit\n";
const char ANOTHER_BUILD[] = "Dump was written by another Build\n";
const char TABLES_CHANGED[] = "Rule Tables changed since the Dump was written\n";

// FNV-1a over 64-bit words, with a shift that carries the high bits down; every step is one to
// one in the word, so a dump that differs in a single word never keeps its checksum.
constexpr uint64_t HASH_START = 14695981039346656037ull;
constexpr uint64_t HASH_PRIME = 1099511628211ull;

uint64_t HashBytes(const void* data, size_t n, uint64_t h) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (; n >= sizeof(uint64_t); n -= sizeof(uint64_t), p += sizeof(uint64_t)) {
    uint64_t word;
    memcpy(&word, p, sizeof word);
    h = (h ^ word) * HASH_PRIME;
    h ^= h >> 32;
  }
  for (; n > 0; n--, p++) h = (h ^ *p) * HASH_PRIME;
  return h;
}

uint64_t FieldOffset(const void* field) {
  return uint64_t(static_cast<const char*>(field) - reinterpret_cast<const char*>(&TheSource));
}

ZUV_DECLARE_RECORD_LAYOUTS(BuildRecordLayouts)
constexpr int32_t RECORD_TYPE_COUNT = sizeof BuildRecordLayouts / sizeof *BuildRecordLayouts;

uint64_t ThisBuildFingerprint() {
  return LayoutFingerprint(BuildRecordLayouts, RECORD_TYPE_COUNT);
}

uint64_t HashWord(uint64_t word, uint64_t h) { return HashBytes(&word, sizeof word, h); }

// The stamp of every file below the folder path names (length bytes, in a buffer of
// MAX_INPUT_PATH). Stamps are added, so the order in which the file system lists the entries
// does not matter.
uint64_t StampFolder(char* path, size_t length) {
  FolderListing listing;
  if (OpenFolderListing(&listing, path) != 0) return 0;
  uint64_t sum = 0;
  EntryStamp stamp;
  for (const char* name; (name = NextFolderEntryStamp(&listing, &stamp));) {
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    size_t end = length + 1 + strlen(name);
    if (end >= MAX_INPUT_PATH) end = MAX_INPUT_PATH - 1;
    path[length] = '/';
    memcpy(path + length + 1, name, end - length - 1);
    path[end] = 0;
    if (stamp.isFolder)
      sum += StampFolder(path, end);
    else
      sum += HashWord(uint64_t(stamp.modified),
                      HashWord(uint64_t(stamp.size), HashBytes(path, end, HASH_START)));
  }
  path[length] = 0;
  CloseFolderListing(&listing);
  return sum;
}

uint64_t InputStamp() {
  char path[MAX_INPUT_PATH];
  memcpy(path, INPUT_FOLDER, sizeof INPUT_FOLDER);
  return StampFolder(path, sizeof INPUT_FOLDER - 1);
}

// The checksum of the image and the Source; each extra block continues it with HashBytes.
uint64_t ChecksumOf(const void* image, uint32_t imageSize, const void* object) {
  return HashBytes(object, sizeof(Source), HashBytes(image, imageSize, HASH_START));
}

bool WriteAll(FILE* f, const void* bytes, size_t n) { return fwrite(bytes, 1, n, f) == n; }

bool WriteSized(FILE* f, const void* bytes, uint32_t n) {
  return WriteAll(f, &n, sizeof n) && WriteAll(f, bytes, n);
}

// The Source as the dump holds it: without the address of the symbol-name block, which travels
// as an extra block and which every start points at its own copy of. The writer's heap address
// would only make two dumps of the same data differ.
void SourceAsDumped(const Source* object, unsigned char* bytes) {
  memcpy(bytes, static_cast<const void*>(object), sizeof(Source));
  char* const none = nullptr;
  size_t at = size_t(reinterpret_cast<const char*>(&object->SymbolNames) -
                     reinterpret_cast<const char*>(object));
  memcpy(bytes + at, &none, sizeof none);
}

bool WriteDump(FILE* f, uint32_t regionSize, const Source* object, const DumpBlock* blocks,
               int32_t blockCount) {
  const void* image = reinterpret_cast<const void*>(REGION_BASE);
  alignas(Source) unsigned char dumped[sizeof(Source)];
  SourceAsDumped(object, dumped);
  CheckBlock check = {ThisBuildFingerprint(), ChecksumOf(image, regionSize, dumped),
                      InputStamp()};
  for (int32_t i = 0; i < blockCount; i++)
    check.checksum = HashBytes(blocks[i].bytes, size_t(blocks[i].size), check.checksum);
  bool whole = WriteAll(f, DUMP_MAGIC, MAGIC_SIZE) && WriteSized(f, image, regionSize) &&
               WriteSized(f, dumped, sizeof(Source));
  for (int32_t i = 0; i < blockCount && whole; i++)
    whole = WriteSized(f, blocks[i].bytes, uint32_t(blocks[i].size));
  return whole && WriteSized(f, &check, CHECK_BLOCK_SIZE);
}

bool ReadAt(FILE* f, int64_t at, void* out, size_t n) {
  return fseeko(f, off_t(at), SEEK_SET) == 0 && fread(out, 1, n, f) == n;
}

// The size word at an offset, which must leave room for it before the end of the file.
bool ReadWordAt(FILE* f, int64_t fileSize, int64_t at, uint32_t* word) {
  return at + WORD_SIZE <= fileSize && ReadAt(f, at, word, sizeof *word);
}

// Follows the size words from N to the check block; the message of the first that does not fit
// the file, or none. Sizes are added in 64 bits, so no word can wrap the sum.
const char* CheckSizes(FILE* f, int64_t fileSize, int32_t slotCount, uint32_t* regionSize) {
  uint32_t word;
  if (!ReadWordAt(f, fileSize, MAGIC_SIZE, &word)) return "Error reading File\n";
  *regionSize = word;
  int64_t at = IMAGE_OFFSET + word;
  if (!ReadWordAt(f, fileSize, at, &word)) return SIZE_DID_NOT_FIT;
  if (word != sizeof(Source)) return "Size of Source Class Differs, Dump too old?\n";
  at += WORD_SIZE + word;
  // The extra blocks, then the check block.
  for (int32_t i = 0; i <= slotCount; i++) {
    if (!ReadWordAt(f, fileSize, at, &word)) return SIZE_DID_NOT_FIT;
    at += WORD_SIZE + word;
  }
  if (at != fileSize) return SIZE_DID_NOT_FIT;
  return word == CHECK_BLOCK_SIZE ? nullptr : ANOTHER_BUILD;
}

// The bytes from the pointer on lie in the region, its first and its last.
bool SpanInRegion(const void* pointer, int64_t bytes) {
  return RegionContains(pointer) &&
         (bytes <= 0 ||
          RegionContains(reinterpret_cast<const void*>(uintptr_t(pointer) + uint64_t(bytes) - 1)));
}

// A list lies whole in the region; one without records may be absent.
bool InRegionOrAbsent(const void* pointer, int32_t count, size_t recordSize) {
  return count >= 0 &&
         (pointer ? SpanInRegion(pointer, int64_t(count) * int64_t(recordSize)) : count == 0);
}

// True when every pointer the Source holds into the database lies in the mapped region; its
// symbol-name pointer is stale in every dump and set again before use.
bool SourceInRegion(const Source* s) {
#define ZUV_LIST_IN_REGION(list, count) \
  if (!InRegionOrAbsent(s->list, s->count, sizeof(*s->list))) return false;
  ZUV_SOURCE_LISTS(ZUV_LIST_IN_REGION)
#undef ZUV_LIST_IN_REGION
  // Every built database has its MonsterCR table (a pair per monster, template and hit-dice
  // step), even without monsters; its last byte must lie in the region too.
  int64_t pairs = int64_t(s->MonstersCount) * s->TemplatesCount * MONSTER_CR_STEPS;
  if (!s->MonsterCR || !SpanInRegion(s->MonsterCR, pairs * MONSTER_CR_PAIR_BYTES)) return false;
  for (int32_t i = 0; i < ATTRIBUTE_COUNT; i++)
    if (!RegionContains(s->AttributeNames[i].text)) return false;
  return true;
}

// What a load has taken so far, so that a rejection gives all of it back.
struct Loading {
  FILE* file;
  bool regionTaken;
  char** const* slots;
  int32_t slotsRead;
};

int Reject(Loading* l, const char* message) {
  if (l->file) fclose(l->file);
  if (l->regionTaken) ReleaseRegion();
  for (int32_t i = 0; i < l->slotsRead; i++) {
    freeloga(*l->slots[i]);
    *l->slots[i] = nullptr;
  }
  Print("%s", message);
  return 1;
}

}  // namespace

uint64_t LayoutFingerprint(const RecordLayout* records, int32_t recordCount) {
  const Source& s = TheSource;
#define ZUV_LIST_OFFSETS(list, count) FieldOffset(&s.list), FieldOffset(&s.count),
  const uint64_t layout[] = {
      sizeof(void*), REGION_BASE, sizeof(Source),
      // The lists' arrays and counts, then the Source's other fields.
      ZUV_SOURCE_LISTS(ZUV_LIST_OFFSETS)
      FieldOffset(&s.MonsterCR), FieldOffset(&s.AttributeNames), FieldOffset(&s.StartMoney),
      FieldOffset(&s.Treasure), FieldOffset(&s.ProficiencyFeats), FieldOffset(&s.SymbolNames),
      // The texts the records are made of, and the arrays that hold them.
      sizeof(String), offsetof(String, length), offsetof(String, owns), offsetof(String, text),
      sizeof(StringEx), COUNTED_ARRAY_HEADER,
  };
#undef ZUV_LIST_OFFSETS
  uint64_t h = HashBytes(layout, sizeof layout, HASH_START);
  for (int32_t i = 0; i < recordCount; i++) {
    h = HashWord(records[i].size, h);
    for (uint32_t f = 0; f < records[i].fieldCount; f++)
      h = HashWord(uint64_t(records[i].fields[f].offset) << 32 | records[i].fields[f].size, h);
  }
  return h;
}

int DumpSource(int32_t regionSize, const char* fileName, const Source* object,
               const DumpBlock* blocks, int32_t blockCount) {
  Print("Dumping Source...");
  const char* slash = strrchr(fileName, '/');
  size_t folder = slash ? size_t(slash - fileName) + 1 : 0;
  char pattern[REPLACEMENT_PATH_SIZE];
  ReplacementFile replacement;
  if (snprintf(pattern, sizeof pattern, "%.*s.%s%s", int(folder), fileName, fileName + folder,
               TEMPORARY_MARK) >= int(sizeof pattern) ||
      OpenReplacement(&replacement, pattern) != 0) {
    Print("Could not Open File: %s\n", fileName);
    return 1;
  }
  bool whole = WriteDump(replacement.file, uint32_t(regionSize), object, blocks, blockCount);
  // The commit closes the file, which writes what is still buffered, so it can fail too.
  if (CommitReplacement(&replacement, fileName, !whole) != 0) {
    Print("Error Writing File\n");
    return 1;
  }
  Print("Done\n\n");
  return 0;
}

int ReAlloc(const char* fileName, Source* object, char** const* slots, int32_t slotCount) {
  Print("Loading Source Dump...");
  Loading l = {OpenPlainFile(fileName), false, slots, 0};
  if (!l.file) return Reject(&l, "Could not open File\n");
  int64_t fileSize = OpenFileSize(l.file);
  uint32_t regionSize = 0;
  const char* wrong = fileSize < 0 ? "Error reading File\n"
                                   : CheckSizes(l.file, fileSize, slotCount, &regionSize);
  if (wrong) return Reject(&l, wrong);

  CheckBlock check;
  if (!ReadAt(l.file, fileSize - CHECK_BLOCK_SIZE, &check, sizeof check))
    return Reject(&l, "Error Reading File\n");
  if (check.fingerprint != ThisBuildFingerprint()) return Reject(&l, ANOTHER_BUILD);
  if (check.inputs != InputStamp()) {
    DumpTablesChanged = 1;
    return Reject(&l, TABLES_CHANGED);
  }

  if (ReserveRegion(regionSize) != 0) return Reject(&l, "Memmory Allocation Error\n");
  l.regionTaken = true;
  void* image = reinterpret_cast<void*>(REGION_BASE);
  if (!ReadAt(l.file, IMAGE_OFFSET, image, regionSize)) return Reject(&l, "Could not read file\n");

  // The Source is read beside the live one and copied over it only once the dump is taken.
  alignas(Source) unsigned char incoming[sizeof(Source)];
  int64_t at = IMAGE_OFFSET + regionSize + WORD_SIZE;
  if (!ReadAt(l.file, at, incoming, sizeof incoming)) return Reject(&l, "Error Reading File\n");
  at += sizeof incoming;

  uint64_t checksum = ChecksumOf(image, regionSize, incoming);
  for (int32_t i = 0; i < slotCount; i++) {
    uint32_t size;
    if (!ReadAt(l.file, at, &size, sizeof size)) return Reject(&l, "Error Reading File\n");
    *slots[i] = static_cast<char*>(mallocloga(size, "ReAlloc-curarg"));
    l.slotsRead++;
    if (!ReadAt(l.file, at + WORD_SIZE, *slots[i], size)) return Reject(&l, "Error Reading File\n");
    checksum = HashBytes(*slots[i], size, checksum);
    at += WORD_SIZE + size;
  }
  if (checksum != check.checksum) return Reject(&l, "Dump Checksum does not match\n");
  if (!SourceInRegion(reinterpret_cast<const Source*>(incoming)))
    return Reject(&l, "Dump List outside the Region\n");

  fclose(l.file);
  memcpy(static_cast<void*>(object), incoming, sizeof incoming);
  Print("Done\n");
  return 0;
}

void FreeDumpSymbols() {
  if (!DumpLoaded) return;
  DumpLoaded = 0;
  freeloga(TheGrammar.pGrammarSymbolNames);
  TheGrammar.pGrammarSymbolNames = nullptr;
}
