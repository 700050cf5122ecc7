// The archive history of a table: the archive-set rows of "cearc.m" browsed
// and chosen, and one archive run enquired on, its archive file browsed or
// printed from where it now lies.
#pragma once

struct ArchiveSetRecord;
struct DbTable;

// The archive-set row's fields bound for display ("archive_set" ...
// "rows_missed"; the table's description from the dictionary when one is
// given). The texts bound beside the record are kept until the next call.
// The new count.
int ArchiveHistoryFields(ArchiveSetRecord* record, const DbTable* table, int* count);
// With a key number (1, 2, 3 or 5) one browse of the archive-set rows by it;
// with 0 the operator chooses the order first, again after each browse left
// without a choice. The chosen row into the record; true when one was chosen.
// A table name limits the rows to that table's.
int ArchiveBrowsePick(ArchiveSetRecord* record, int key_no, const char* table_filter);
// The order of the browse, chosen on "Aarchive_browse_pick": the key number
// (3 table, 2 set, 1 number, 5 file) or 0 when left; the element in and out.
int ArchiveBrowseKeyChoice(int* element);
// One browse of the archive-set rows by the key number from the record's key.
int ArchiveBrowse(ArchiveSetRecord* record, int key_no, const char* table_filter);
// The enquiry of one archive run: its fields, then the archive file's path
// asked; F9 browses the file's rows, F10 prints them, F1 ends.
void ShowArchiveHistory(ArchiveSetRecord* record);
// The number of archive-set rows that name the archive file, and their
// rows written added up into *rows.
int ArchiveFileUseCount(const char* archive_file, long* rows);
// The archive file in the directory (a "/" put between them when missing).
// One buffer, overwritten by the next call.
const char* ArchiveFilePath(const char* directory, const char* file_name);
// Opens the archive file as the table, for reading (mode 0); the handle into
// *handle. True when open; "archive_fail_open" with the full name when not
// and messages are asked for.
int OpenArchiveFile(const DbTable* table, const char* directory, const char* file_name, int mode, int* handle,
                    int show_messages);
