// Names of the running program beyond getprog: the option it was started
// as, and program descriptions.
#pragma once

// The option (menu or command name) the run was started as; set by the
// main loop. Null when none was set.
const char* getprogname();
void setprogname(const char* option);

// The description of a program, from the shared message file
// resources/messages/sy/programs.msg ("<program> = description"); null when
// the program has none.
const char* prognamedesc(const char* program);
