// The look-up window of general addresses (ceaddr.m).
#pragma once

// From the code (at least 11 bytes, in and out): code, short description,
// name, address, geocode and full description. -1 after F9 with the chosen
// code copied back, else 0.
int gen_address_browse(char* code);
