// Publishing changed rows to the outbound change tables of a receiving
// system: whether a change concerns it, the change record, the tables'
// sequence numbers, the published locations and the run-wide switches.
#pragma once

// True (-1) when outbound publishing is installed: "OU_INSTAL" is "YES"
// (asked once per run). Keeps the status code.
int OutboundInstalled();

// Hands a new or changed row of a published kind (the outbound file number
// 953 to 960) to the publishing; kinds 955, 959 and 960 read only the new
// row, the others compare it with the previous one (none: a row of zeros).
// The update flag gives "U" (nonzero) or "C" for the kinds that take it.
// Nothing while publishing is suspended or for another file number. Keeps
// the status code and never stops the caller.
void PublishIfChanged(int file, const void* row, const void* previous, int update);
// Builds and appends one change record of the kind from the source row,
// then releases the lock that numbering took. A record that cannot be
// numbered or written is not published, and the run's log says so.
void WriteChangeRecord(int file, const void* source, int update);
// The next 10-digit sequence number of the outbound table ("0000000000" for
// an empty one), leaving its last record locked; null when none can be
// given (the table cannot be read, or 9999999999 was the last). A static
// buffer that the next call overwrites.
const char* NextChangeSequence(int file, int length);
// True when the source row's warehouse (its first 2 characters) is
// published: with a bin code, that bin; with an empty one, any row of the
// warehouse in oupwhb.m. A locations table that fails answers false: the
// publishing itself logs such a failure ("oup_not_written").
int PublishedLocation(const void* source, const char* bin);

// Set flag -1: value -1 suspends publishing (answers -1), 0 resumes it
// (answers 0); any other set flag answers the switch (0 on, -1 suspended).
int OupSuspend(int set, int value);
// Store flag -1 keeps the text (12 characters); every call answers the kept
// text: the bin code and the second code an outbound issue takes stock from.
const char* OupFilterText1(int store, const char* text);
const char* OupFilterText2(int store, const char* text);
