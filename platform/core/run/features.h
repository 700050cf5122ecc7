// Feature items of the company ("DA" and four digits) and the run's modes.
// The items installed are listed in the company's file "features" in the
// master data directory: one item a line ("DA0263" or "263"), "#" comments.
#pragma once

// Nonzero when the item is installed. The file is read once a run.
int IsProjectInstalled(int item);

// Reads the feature file again (tests and programs that change it).
void features_reload();

// The legend mode (shorter look-up lists): on when $CYCLOR_LEGEND is "1".
int legend();

// Whether notes are in use (the screens then mark the fields of rows that
// have notes): on when $CYCLOR_NOTES is "1".
int NotesInUse();
