// Order sections (opsect.m): named groups of an order's lines that share a
// description and dates; the row, its switched access and the look-ups on it.
#pragma once

#include <cstddef>
#include <string>

#include "src/orderlines/sections/order_section_rows.h"

// Row access, all doing nothing (result 0, status code as on entry) while the
// sections feature is off. Results -1 when the status code is 0 afterwards.
// Read types 1, 2, 3 read D, N, P by key 1; 6, 7, 8 by the key number given.
int opsect_read(int type, int key_no, int handle, char* key, opsect_rec* row);
// Type 4 writes the row new, type 5 rewrites it.
int opsect_write(int type, int handle, const opsect_rec* row);
// Reads the row of row->key with lock and erases it; the row is read into row.
int opsect_delete(int handle, opsect_rec* row);

// Key 1 of a section: "%-10.10s%-10.10s" of the order's base number and the code.
std::string section_key(const char* order_no, const char* code);

// -1 when the code is blank (no read) or the order's base number has a
// section of that code; 0 otherwise.
int section_exists(int handle, const char* code, const char* order_no);

// The highest section code of the order's base number into code (11 bytes),
// ten blanks when it has none.
void last_section_code(int handle, const char* order_no, char* code);

// When the section of the key exists, copies its code (11 bytes), first
// description line (62), status (2) and three dates (10 each); any output may
// be null. The outputs stay untouched otherwise.
void section_fields(int handle, const char* key, char* code, char* description, char* status, char* promise,
                    char* due, char* shipped);
