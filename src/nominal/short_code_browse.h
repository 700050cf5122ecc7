// The look-up window over the nominal short codes (the posting-code groups
// of nlcode.m): code and description.
#pragma once

// From the start code (15 characters) on the posting-code table's handle;
// after F9 the chosen row's key is left in start_code (15 bytes at least).
// The got key.
int short_code_browse(int handle, char* start_code);
