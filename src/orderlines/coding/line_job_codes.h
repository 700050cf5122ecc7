// The job-costing codes of an order line: up to four pairs of job and
// expense (or revenue) codes, entered on the pop-up form "job_codes".
#pragma once

struct opdet_rec;

// The line's job and expense codes on "job_codes": one editable row, or
// three with three_rows -1 (the fourth is always shown only). F2 looks up
// jobs in jcmast.m and expense codes in jcexps.m; F9 checks every editable
// row (the expense code on file and, unless "SLJCEXP" is "YES", a revenue
// code; the job on file and not complete). -1 when accepted, 0 when
// abandoned.
int line_job_codes_entry(opdet_rec* line, int jcmast_handle, int jcexps_handle, int three_rows);
