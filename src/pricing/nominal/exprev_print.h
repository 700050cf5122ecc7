// The print of the project expense and revenue codes (prer.m), each code in
// the entry format of its narrative type.
#pragma once

struct prer_rec;

// Prints one code (row given) or every code the filters accept, on print
// form "report" of spool class 2.
void exprev_print(const prer_rec* row);
