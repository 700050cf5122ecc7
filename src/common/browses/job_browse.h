// The look-ups of job-costing jobs and of their expense and revenue codes.
#pragma once

// From the code (in and out, at least 11 bytes; "a/" and an alpha code
// starts in alpha order) on the jobs table of the handle: code, alpha and
// description; F4 changes between code and alpha order, and the order stays
// for the next call. 1 after F9 with the job's code copied back, else 0.
int job_browse(int handle, char* code);
// From the first code of the expense and revenue table of the handle; the
// type text "E" or "R" shows only codes of that type (anything else: all).
// 1 after F9 with the code (11 bytes) copied out, else 0.
int job_exprev_browse(int handle, char* code, const char* type);
