// Allocation and on-order diagnostics: one line in the run directory's
// "diagnost" (allocated quantity) or "onodiag" (on-order quantity) file for
// every change a program makes to that figure of a stock row, when the
// environment asks for it.
#pragma once

struct stock_rec;

// True when "ALLOC_DIAG" (or "ONO_DIAG") is "YES"; read once per run.
int AllocDiagOn();
int OnOrderDiagOn();
// Appends one line: sign ("E" when the resulting quantity is below 0), the
// stock key, date, time, before, after (absolute flag set) or change,
// "Ass"/"Mod", source, program and event number. The file is created with
// owner-only permission. 0 when written, -1 when it could not be.
int AllocDiagLog(const stock_rec* stock, const char* source, const char* program, int event, int absolute,
                 double before, double second);
int OnOrderDiagLog(const stock_rec* stock, const char* source, const char* program, int event, int absolute,
                   double before, double second);
