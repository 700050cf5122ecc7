// The system log of an invoice run: each entry is one block of a log form,
// with the log opened before it and closed after it.
#pragma once

#include <vector>

#include "platform/core/output/print.h"

// Opens the log, selects the form, prints the block with the values, ends
// the form and closes the log. The print status of the block (0 printed),
// or -1 when the log cannot be opened.
int run_log_block(const char* form, const char* block, const std::vector<PrintValue>& values);
