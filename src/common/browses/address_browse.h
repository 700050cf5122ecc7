// The look-up window of the common addresses (ceaddr.m) by code, titled by
// the caller.
#pragma once

#include "src/common/tables/general_address_table.h"

// Shows the addresses by code from the code of the row buffer: code, name
// and description. title_key, when given, names one of the caller's messages,
// whose text titles the window. True after F9, with the chosen row in the
// buffer and its code copied to code (11 bytes); false otherwise, code
// untouched.
bool address_browse(char* code, ceaddr_rec* row, const char* title_key);
