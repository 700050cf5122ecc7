// The load report of the order load: its header at the start of the run,
// one error line per refused order or line, and the footer with the run's
// counters. One spool file per run.
#pragma once

#include "src/cyclor/load/order_load_state.h"

// The report's print-definition id.
inline constexpr const char* load_report_definition = "936B4CFC-1A67-4bdc-90EA-B5A98A991A54";

// Opens the report spool and prints its header (work file, date and time).
// False when the spool cannot be made.
bool load_report_open(order_load_state& run);

// Prints one error line; a counted error raises the run's error count.
void load_error(order_load_state& run, const char* text, bool counted = true);

// Prints the footer with the run's counters and closes the spool. False
// when the report could not be written whole.
bool load_report_close(order_load_state& run);

// A run counter as the report and the progress form show it ("%8d").
const char* load_count_text(int count);
