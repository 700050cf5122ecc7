// Rules of inter-company journal details that the entry programs and the
// control-line generation share: the time window of a period, the default
// source company, what the short name's settings allow, and the year a
// year indicator points at.
#pragma once

#include "src/nominal/journals/journal_extension.h"

// The two-digit year of a journal's year indicator from the year text: the
// year itself for a blank indicator or "O", one less for "A", one more for
// any other letter (99 + 1 is 00). Copied to out (3 bytes) when given; the
// text lives until the next call.
const char* ie_year_of_indicator(char indicator, const char* year, char* out);

// -1 when a journal of the status may still be made for a period that ends
// on the end day (a day number): within the short name's window of days
// ("TGTJOURNAL" for status "T", else "SRCJOURNAL"; when blank "NLTWINDOW" /
// "NLSWINDOW"; no window at all: always), bounded to -25..25, and on its
// last day not after the cut-off time ("TGTJRNTIME" / "SRCJRNTIME").
// 0 when the window has closed.
int ie_period_window_ok(const char* source, const char* target, const char* short_name, char status, long end_day);

// The day number of the last day of a journal's period (its year from the
// indicator and "NLYEAR", its period "19" for "A", "00" for "O", else its
// own or "NLPERIOD"), in the financial calendar; 0 when that day is after
// the end of the current period, or when the calendar lacks either period.
// A "B" journal belongs to the nominal year itself.
long ie_period_end_day(char year_indicator, const char* journal_period);

// 1 and the first inter-company company (key order) whose own company is
// the current one, in out (4 bytes); else 0.
int ie_default_source_company(char* out);

// 1 when the journal is a target journal whose short name says "JOURNAMEND"
// "n" (its target journals may not be amended), else 0.
int ie_journal_amend_barred(const nljrn_ext_rec& ext);
// 1 when the journal's short name says "TARGETPROJ" "y", else 0.
int ie_target_project_wanted(const nljrn_ext_rec& ext);
