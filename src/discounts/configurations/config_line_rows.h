// Reading configuration lines with their extension value.
#pragma once

#include "src/discounts/configurations/config_context.h"

// A line read by mode and key on an instance, with its extension value
// when comment attachment is in use (else the value is blank).
bool config_line_read(int instance, const char* mode, char* key, int lock, opdtcon_rec* row, opdtcon_xstruct* ext);
// The first line of a configuration; false when it has none.
bool config_line_first(int instance, const char* code, opdtcon_rec* row, opdtcon_xstruct* ext);
// The line after the key in the row (which need not exist any more),
// while it is of the configuration.
bool config_line_next(int instance, const char* code, opdtcon_rec* row, opdtcon_xstruct* ext);
// After a failed read: true (shown) when it was no missing row.
bool config_read_failed(const char* table);
