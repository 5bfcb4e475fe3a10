// Reproduction files.
#include "random/rep_file.h"

#include <dirent.h>
#include <errno.h>
#include <fnmatch.h>
#include <limits.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "base/allocator.h"
#include "base/console.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/print.h"
#include "base/process.h"
#include "base/run_state.h"
#include "platform/files.h"
#include "platform/input.h"
#include "random/creation_record.h"
#include "random/front_ends.h"
#include "random/isaac.h"
#include "random/shared_records.h"

namespace ZUV_RT {

const int32_t* FirstCharacterCR = nullptr;

namespace {

const char SAVE_FOLDER[] = "save/";
const char REP_EXTENSION[] = ".rep";

// Room for the folder, a name of a full input line, a number and the extension.
const size_t PATH_SIZE = 1100;

// The highest HG a record can ask for.
const int32_t HIGHEST_HG = 50;
// A run of one character writes this base HG.
const int32_t ONE_CHARACTER_BASE_HG = -1;
// The most items a treasure can be asked for: the run's amount range.
const int32_t MOST_ITEMS = 99;
// The keys of a hit-dice or size change that the result menu records.
const char HD_CHANGE_KEYS[] = "+-*";

// "save/" + name + suffix, the name kept inside the folder; 0 for an empty name or one that
// does not fit.
int SavePath(char* path, const char* name, const char* suffix) {
  return PathInFolder(path, PATH_SIZE, SAVE_FOLDER, name, suffix, REP_EXTENSION);
}

// An existing file makes way for the first free name "<path without .rep><k>.rep"; the name
// taken is left in path.
FILE* CreateUniqueFile(char* path) {
  FILE* f = fopen(path, "wbx");
  if (f || errno != EEXIST) return f;
  size_t base = strlen(path), ext = sizeof(REP_EXTENSION) - 1;
  if (base >= ext && strcasecmp(path + base - ext, REP_EXTENSION) == 0) base -= ext;
  for (int32_t k = 0; k < INT32_MAX; k++) {
    if (snprintf(path + base, PATH_SIZE - base, "%d%s", k, REP_EXTENSION) >= int(PATH_SIZE - base))
      return nullptr;
    f = fopen(path, "wbx");
    if (f || errno != EEXIST) return f;
  }
  return nullptr;
}

// Opens the file that the records are written into: with unique, path itself, created
// exclusively (CreateUniqueFile); otherwise a replacement of path, renamed over the old file
// only once written whole, so that a failed write never costs it.
FILE* CreateRepFile(char* path, int32_t unique, ReplacementFile* replacement) {
  if (unique) return CreateUniqueFile(path);
  return OpenReplacement(replacement, REP_TEMPORARY_PATTERN) == 0 ? replacement->file : nullptr;
}

// Closes the file written by CreateRepFile and puts it in place; 0 when it is there whole.
int FinishRepFile(FILE* f, const char* path, int32_t unique, ReplacementFile* replacement,
                  int failed) {
  if (!unique) return CommitReplacement(replacement, path, failed);
  failed = fclose(f) != 0 || failed;
  if (failed) remove(path);
  return failed;
}

// Writes the header and the records, each with ReseedRequest 1 (the records themselves keep
// theirs); 0 when every byte was written.
int WriteRecords(FILE* f, int32_t count, int32_t baseHG, const CreationRecord* records, int32_t n) {
  unsigned char header[REP_HEADER_SIZE];
  memcpy(header, REP_MAGIC, sizeof(REP_MAGIC));
  memcpy(header + 4, &count, sizeof(count));
  memcpy(header + 8, &baseHG, sizeof(baseHG));
  int failed = fwrite(header, 1, sizeof(header), f) != sizeof(header);
  for (int32_t i = 0; i < n && !failed; i++) {
    unsigned char head[offsetof(CreationRecord, Seed)];
    memcpy(head, &records[i], sizeof(head));
    head[offsetof(CreationRecord, ReseedRequest)] = 1;
    const unsigned char* rest = reinterpret_cast<const unsigned char*>(&records[i]) + sizeof(head);
    failed = fwrite(head, 1, sizeof(head), f) != sizeof(head) ||
             fwrite(rest, 1, sizeof(CreationRecord) - sizeof(head), f) !=
                 sizeof(CreationRecord) - sizeof(head);
  }
  return failed;
}

// A 32-bit field of a record and the values it may hold.
struct FieldRange {
  size_t offset;
  int32_t low, high;
  const char* name;
};

const FieldRange RECORD_RANGES[] = {
    {offsetof(CreationRecord, SeedMarker), SEED_MARKER_INTERACTIVE, SEED_MARKER_ISAAC,
     "SeedMarker"},
    {offsetof(CreationRecord, DiceMethod), -1, 2, "DiceMethod"},
    {offsetof(CreationRecord, CRMin), 0, HIGHEST_HG, "CRMin"},
    {offsetof(CreationRecord, CRMax), 0, HIGHEST_HG, "CRMax"},
    {offsetof(CreationRecord, Kind), -1, 1, "Kind"},
    {offsetof(CreationRecord, Options.DrawType), -1, 1, "DrawType"},
    {offsetof(CreationRecord, Options.calctype), -1, 2, "calctype"},
    {offsetof(CreationRecord, Options.LargeCR), 0, 1, "LargeCR"},
    {offsetof(CreationRecord, Mixed), -1, 1, "Mixed"},
    {offsetof(CreationRecord, TreasureOnly), 0, 1, "TreasureOnly"},
    {offsetof(CreationRecord, NPCClasses), 0, 1, "NPCClasses"},
    {offsetof(CreationRecord, PresetClassCount), 0, MAX_CLASSES, "PresetClassCount"},
    {offsetof(CreationRecord, ItemsMin), 0, MOST_ITEMS, "ItemsMin"},
    {offsetof(CreationRecord, ItemsMax), 0, MOST_ITEMS, "ItemsMax"},
    // Damage entered in the result menu may take the hit points down to the 32-bit limit.
    {offsetof(CreationRecord, HitPoints), INT32_MIN, INT32_MAX, "HitPoints"},
    {offsetof(CreationRecord, Seed.Cursor), 0, ISAAC_SIZE, "Cursor"},
    // A closed stack keeps its end marker at word StackCount + 1.
    {offsetof(CreationRecord, StackCount), 0, int32_t(REPRODUCE_SAVE) - 2, "StackCount"},
    {offsetof(CreationRecord, OrderCount), 0, int32_t(CONSOLE_SAVE), "OrderCount"},
};

int IsFlag(uint8_t value) { return value <= 1; }

// The first console order that the result menu cannot have given, or null.
const char* BadOrder(const CreationRecord& record) {
  for (uint32_t k = 0; k < record.OrderCount; k++) {
    const ConsoleOrder& o = record.Orders[k];
    if (!IsFlag(o.ChooseAll) || !IsFlag(o.ChooseClass) || !IsFlag(o.IsaacPath)) return "Orders";
    if (o.Order == ORDER_ADD_LEVELS) continue;
    if (o.Order != ORDER_CHANGE_HD || o.Argument <= 0 || o.Argument > 0x7F ||
        !strchr(HD_CHANGE_KEYS, o.Argument))
      return "Orders";
  }
  return nullptr;
}

// The name of the first field out of its range, or null for a sound record.
const char* BadField(const CreationRecord& record, RecordCheck checkRules) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (const FieldRange& f : RECORD_RANGES) {
    int32_t v;
    memcpy(&v, bytes + f.offset, sizeof(v));
    if (v < f.low || v > f.high) return f.name;
  }
  if (record.CRMin > record.CRMax) return "CRMin";
  if (record.ItemsMin > record.ItemsMax) return "ItemsMin";
  const char* rule = checkRules(record);
  if (rule) return rule;
  return BadOrder(record);
}

int LoadFailed() {
  ReplayActive = 0;
  Replaying = 0;
  return 1;
}

// Opens "save/<name><suffix>" for reading, or returns null; only a plain file is opened, and
// anything else (a FIFO that would wait for a writer, a folder) is named as refused.
FILE* OpenSaved(const char* name, const char* suffix, int* notPlain) {
  char path[PATH_SIZE];
  *notPlain = 0;
  FILE* f = SavePath(path, name, suffix) ? OpenPlainFile(path, notPlain) : nullptr;
  if (*notPlain) {
    char shown[ShownNameSize(PATH_SIZE)];
    ShownFileName(path, shown);
    Print("Not a plain File: %s\n", shown);
  }
  return f;
}

// The failure of a save: said at once and noted for the exit status.
const char* SaveFailed(const char* message, const char* path) {
  Print("%s", message);
  NoteFailedFile(path);
  return message;
}

}  // namespace

const char* SaveReproduction(const char* name, int32_t force, CreationRecord* records, int32_t n,
                             int32_t unique, const int32_t* creatureHG) {
  if (ReproduceMode != 1 && !Reproducible && !force) return nullptr;
  std::lock_guard<std::mutex> hold(RecordCopyLock);
  if (!records) n = 1;
  if (!creatureHG) creatureHG = FirstCharacterCR;
  int32_t count = n, baseHG = creatureHG ? *creatureHG : 0;
  if (n == CharCount) baseHG = BaseCR;
  // Later changes can raise a creature's HG past the menu line's range; the header keeps to the
  // range that a load checks, so that every save loads.
  if (baseHG > HIGHEST_HG) baseHG = HIGHEST_HG;

  for (int32_t i = 0; i < n; i++) {
    CreationRecord* record = records ? &records[i] : &RecordCopy;
    if (records) {
      CurrentStack = record->Stack;
      CurrentStackCount = &record->StackCount;
    }
    uint32_t count = *CurrentStackCount;
    if (count + 1 < REPRODUCE_SAVE) CurrentStack[count + 1] = STACK_END_MARKER;
    // With RecordCopy this brings the live stack of the character being created into the copy.
    if (CurrentStack != record->Stack) memcpy(record->Stack, CurrentStack, sizeof(record->Stack));
  }
  if (!name[0]) return nullptr;

  // A wait for a key here would take the next order of piped input.
  char path[PATH_SIZE];
  ReplacementFile replacement;
  int pathMade = SavePath(path, name, "");
  FILE* f = pathMade ? CreateRepFile(path, unique, &replacement) : nullptr;
  if (!f) return SaveFailed("Fatal Error\nCould not Open Output File\n", pathMade ? path : name);
  int failed = WriteRecords(f, count, baseHG, records ? records : &RecordCopy, n);
  if (FinishRepFile(f, path, unique, &replacement, failed) != 0)
    return SaveFailed("Fatal Error\nCould not Write Output File\n", path);
  if (!LoopMode) {
    char shown[ShownNameSize(PATH_SIZE)];
    ShownFileName(path + sizeof(SAVE_FOLDER) - 1, shown);
    Print("Reproduction file has been saved as %s\n", shown);
  }
  return nullptr;
}

int LoadReproduction(RunAllocator allocate, RecordCheck checkRules) {
  ReproduceMode = 0;
  Replaying = 1;
  *CurrentStackCount = 0;
  if (SharedRecordReplay) {
    CharCount = 1;
    CreationRecord* record = allocate();
    memcpy(record, &SharedRecord, sizeof(CreationRecord));
    record->ReplayFlag = 1;
    SharedRecordReplay = 0;
    return 0;
  }
  Print("Gespeicherte Dateien:\n");
  ListFiles("save/*");
  Print("\nDateinamen zum reproduzieren eingeben! ");
  // The name as the save prompt takes it, so that every name a save was written under loads.
  char name[INPUT_LINE_SIZE];
  DrainKeyboard();
  ReadTypedName(name);

  int notPlain;
  FILE* f = OpenSaved(name, "", &notPlain);
  if (!f) {
    // A folder or a FIFO of the name was named already; the save may still be NAME.rep.
    char shown[ShownNameSize(INPUT_LINE_SIZE)];
    ShownFileName(name, shown);
    if (!notPlain) Print("Error: File not found: %s\n", shown);
    Print("\tTrying %s.rep\n", shown);
    f = OpenSaved(name, REP_EXTENSION, &notPlain);
  }
  if (!f) {
    Print("Fatal Error: Could not open File\n");
    return LoadFailed();
  }
  int result = ReadReproduction(f, allocate, checkRules);
  fclose(f);
  return result;
}

int ReadReproduction(FILE* file, RunAllocator allocate, RecordCheck checkRules) {
  unsigned char header[REP_HEADER_SIZE];
  size_t got = fread(header, 1, sizeof(header), file);
  if (got < sizeof(REP_MAGIC) || memcmp(header, REP_MAGIC, sizeof(REP_MAGIC)) != 0) {
    Print("File is not a ZUV Reproduce File\nExiting\n");
    return LoadFailed();
  }
  if (got < sizeof(header)) {
    Print("Invalid Reproduction File: Header incomplete\n");
    return LoadFailed();
  }
  int32_t count, baseHG;
  memcpy(&count, header + 4, sizeof(count));
  memcpy(&baseHG, header + 8, sizeof(baseHG));
  if (count < 1 || count > MAX_REP_RECORDS) {
    Print("Invalid Reproduction File: %d Records\n", count);
    return LoadFailed();
  }
  if (baseHG < ONE_CHARACTER_BASE_HG || baseHG > HIGHEST_HG) {
    Print("Invalid Reproduction File: BaseCR out of range\n");
    return LoadFailed();
  }

  size_t bytes = sizeof(CreationRecord) * size_t(count);
  CreationRecord* read =
      static_cast<CreationRecord*>(mallocloga(bytes, "LoadReproduction-Records"));
  int sound = fread(read, 1, bytes, file) == bytes && fgetc(file) == EOF;
  if (!sound) Print("Invalid Reproduction File: Size does not match %d Records\n", count);
  for (int32_t i = 0; sound && i < count; i++) {
    const char* field = BadField(read[i], checkRules);
    if (field) {
      Print("Invalid Reproduction File: Record %d, %s out of range\n", i, field);
      sound = 0;
    }
  }
  if (sound) {
    CharCount = count;
    BaseCR = baseHG;
    CreationRecord* records = allocate();
    memcpy(records, read, bytes);
    for (int32_t i = 0; i < count; i++) records[i].ReplayFlag = 1;
  }
  freeloga(read);
  return sound ? 0 : LoadFailed();
}

void ListFiles(const char* pattern) {
  char folder[PATH_SIZE];
  const char* slash = strrchr(pattern, '/');
  size_t n = slash ? size_t(slash - pattern) : 0;
  if (n + 2 > sizeof(folder)) return;
  memcpy(folder, slash ? pattern : ".", slash ? n : 1);
  folder[slash ? n : 1] = 0;
  const char* wildcard = slash ? slash + 1 : pattern;
  DIR* dir = opendir(folder);
  if (!dir) return;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.' && fnmatch(wildcard, entry->d_name, 0) == 0) {
      char shown[ShownNameSize(NAME_MAX)];
      ShownFileName(entry->d_name, shown);
      Print("\t%s\n", shown);
    }
  closedir(dir);
}

}  // namespace ZUV_RT
