// The rule world of the fuzz targets that need a database: the tests' rule data with the
// program's grammar, built by the debug runtime's data initialisation in a temporary folder.
#pragma once

// Makes the folder from pattern (a mkdtemp pattern, changed in place), copies the data and the
// grammar into it, makes it the working folder for good and has it removed at every exit
// (fuzz_exit.h), then builds the database with one creating thread. 0 when it stands.
int BuildFixtureWorld(char* pattern);
