// The profiling run of the region's layout: characters created one after another while the
// fault filter counts which blocks of the database they use after which.
#pragma once

class Character;
struct CreationRecord;

namespace ZUV_RT {

// Creates characters with this runtime's generator until Q (or q) is pressed or input ends,
// printing the counts after each, and the number made of each kind at the end; then resets
// the character. Input that ends before any key makes a fixed number of characters (5). A
// character that meets a dead end of the generator is given up, and 100 given up in a row end
// the run. The character needs its own context; it creates from the record.
void ProfilingRun(Character* character, CreationRecord* record);

}  // namespace ZUV_RT
