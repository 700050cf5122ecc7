// The job-costing batch posting: a batch file of job-costing lines posted
// into the period (and year) transactions and the cost summaries.
#pragma once

// Posts every line of the batch file whose job and expense code are known
// and whose job is not completed: its transactions and its summary in one
// transaction. Rejected lines are logged on "syslog_form" and the run goes
// on; at the end "job_costing_err" shows that some were. Mode "VP" or "VS"
// (a vote-ledger batch) takes the settings from the vote ledger's system
// keys and replaces unknown codes by the defaults "JCVDEFJOB" and
// "JCVDEFEXP" ("VP") or "JCVDEFREV"; mode "" takes the company's. The file
// is deleted afterwards, or with "DEBUG" beginning "Y" kept as
// "<work directory>jc<process number>.db".
void jc_batch_posting(const char* file_name, const char* mode);

// jc_batch_posting with the empty mode.
void jc_batch_posting_plain(const char* file_name);

