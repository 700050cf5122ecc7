// The start of a despatch-confirmation run: the mode and its arguments
// checked, the settings read once, the tables and contexts opened.
#pragma once

#include <optional>

#include "src/despatch/confirmation/despatch_run.h"

// Starts the run in the state. Empty when the run goes on to its mode; in
// mode "A" a refusal gives the run's result (-1 file not opened, -3
// DA0414 off, -4 "OPALLOCSER" neither "IN" nor "OUT", -5 both cost keys
// "YES"). The refusals of the other modes end the run.
std::optional<int> despatch_start_up(despatch_run& run, const char* run_mode, const char* order_no,
                                     const char* file_name);
