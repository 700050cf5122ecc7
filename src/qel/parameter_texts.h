// The texts of report parameter entry: the checks of entered times and
// durations, the forms a duration text takes (shown, stored), the
// normalisation of every entered value into the one form the report
// language reads, and a duration text in seconds.
#pragma once

#include <string>

#include "src/qel/compile/parameters.h"

namespace qel {

// The message key a time text fails with, or null when it is a time.
const char* time_text_check(const char* text);
// The message key a duration text fails with ("invalid_duration" ...), or
// null when it is a duration.
const char* duration_text_check(const char* text);
// A duration text with its unit words as the unit letters ('1d 2h 30m'),
// and as stored ('1d2h30m').
std::string duration_display_form(const char* text);
std::string duration_stored_form(const char* text);
// The seconds of a duration text, 0 when it is none.
long duration_text_seconds(const char* text);

// The value of a parameter record after entry (dates and durations in
// their stored forms, the largest-value markers, clamping, the empty
// defaults); no_prompts: the default as given, only clamped.
void normalise_parameter(formal_param& record);
void clamp_parameter(formal_param& record);
void normalise_parameters(int count, formal_param* records);
// The preset of a value on the standard form (empty for the markers).
void preset_parameter(formal_param& record);

}  // namespace qel
