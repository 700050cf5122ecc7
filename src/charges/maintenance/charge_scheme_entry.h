// The charge scheme maintenance program: a scheme code, its header, then
// its rules or, for a manual scheme, its single simple charge.
#pragma once

// The program (run as "op:charge_scheme_entry"); ends the run with finish(0).
void charge_scheme_entry();
// The window over the scheme headers from the code (5 bytes): filter 0
// all, 1 manual order-level, 2 switched off ("X"), 3 manual line-level.
// -1 with the chosen code copied into the buffer, else 0.
int charge_scheme_browse(char* scheme_code, int filter);
// The header screen of one scheme.
void scheme_header_screen(const char* scheme_code);
