// A posting row that could not be written is reported, so that the ledger
// never loses a row silently.
#pragma once

#include <cstddef>

// Shows "posting_not_written" with the table and the row's key (a pop-up
// with an operator, the run's log without), and marks the run's open
// transaction failed, so that the movement is rolled back with its posting.
void ReportPostingFailure(const char* table, const char* key, std::size_t key_length);
