// Application state: which module and program are current (this selects the
// message, form and print files), saved and restored around calls into
// shared code.
#pragma once

void setapp(const char* module, const char* program, int n);
void saveapp(char* buffer);          // APPSTATE_SIZE (164) bytes
void restapp(const char* buffer);
const char* getprog();               // the running program's name
