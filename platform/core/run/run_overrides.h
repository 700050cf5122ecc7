// Settings of the environment that stand in for the operating system in a
// run: CYCLOR_USER names the signed-on user and CYCLOR_NOW fixes the clock.
// They act only in a company that allows them, a test or demonstration
// company whose system key "TESTCOMPANY" is "YES", so that in a company at
// work nobody takes another user's name (and with it that user's
// restrictions, or none) or back-dates what a run records.
#pragma once

#include <cstdio>

// The system key that marks a test or demonstration company.
constexpr const char* kTestCompanyKey = "TESTCOMPANY";

// The value of an overriding setting ("CYCLOR_USER", "CYCLOR_NOW") when it
// is set, not empty, and the run's company allows it; null otherwise.
const char* run_override(const char* name);

// Whether the run's company (the sysdir.m of the working directory) allows
// the overriding settings. Read once a run for each company met.
bool company_allows_overrides();

// From now on (a program's start), each overriding setting the run consults
// while it is set is noted once in the system log: that it acts, or that the
// company does not allow it and it is ignored. The notes go into the system
// log when the run next opens it, else at the end of the run.
void note_run_overrides();

// Writes the notes not written yet to the system log just opened.
void write_run_override_notes(FILE* log);
