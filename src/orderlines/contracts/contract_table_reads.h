// Reads of the contract tables from the order lines: a table that fails is
// told as such and never taken for a row that is not there.
#pragma once

// After a read by file number and instance that found nothing: true when
// there is no such row; a table that failed is told ("file_error" with the
// table and its status) and gives false.
bool no_such_row(int file, int instance, const char* table);
