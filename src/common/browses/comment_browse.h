// The look-up of standard comments (opcomm.m).
#pragma once

struct opcomm_rec;

// From the start code (6 characters) on the comments table of the handle:
// code and description. -1 when the operator chose one with F9 (its row in
// *row), else 0 with *row left as it was.
int comment_browse(int handle, const char* start_code, opcomm_rec* row);
