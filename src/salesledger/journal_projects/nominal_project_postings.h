// A nominal journal's lines that carry project or expense codes, passed on
// to the project ledger through a project posting interface file.
#pragma once

// Writes one project posting per live line of the journal with a project or
// expense code into "prp<n>.t" of the work directory and posts the file
// with the project postings run. The period is "19" for a year indicator
// "A", "00" for "O", else the journal's own or, when blank, the one given;
// with "NLVATLINES" "YES" the VAT lines are left out (their goods lines post
// net of VAT anyway). With source_extension, the lines' source details
// (prsx.m) give their references, date, quantity and rate, and are deleted.
// -1 when there was nothing to post (no file is left), else the run's
// result (-1 posted, 0 failed). Reads the journal only; its pages stay
// locked for the caller.
int nl_project_postings(const char* journal, const char* work_directory, const char* period, const char* year,
                        int journal_handle, int source_extension);
