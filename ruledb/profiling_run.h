// The profiling run of the region's layout: characters created one after another while the
// fault filter counts which blocks of the database they use after which.
#pragma once

class Character;

namespace ZUV_RT {

// Creates characters with this runtime's generator until Q (or q) is pressed or input ends,
// printing the counts after each; then resets the character. The character needs its own
// context and a record.
void ProfilingRun(Character* character);

}  // namespace ZUV_RT
