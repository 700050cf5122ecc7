// The running program's name and program descriptions, never null.
#pragma once

// The option the run was started as, or an empty text.
const char* program_name2();
// The description of a program, or an empty text.
const char* program_description(const char* program);
