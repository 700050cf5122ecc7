// The run locks of the MRP, works-scheduling and RC planning runs: rows
// "MRLOCK", "WSLOCK" and "RCLOCK" of sysdir.m, held exclusively by a planning
// run and shared by the programs that read its results.
#pragma once

// mode: an optional lock letter ("C" WSLOCK, "R" RCLOCK, "M" or none
// MRLOCK), then the operation: "E" take exclusively, "L" take shared, "T"
// test, "U" give back ("LOCK", "TEST", "UNLOCK"). 0 when taken, free, gone on
// with or given back; -1 when the operator abandoned at the in-use pop-up. Any
// other operation ends the program with "bad_mrlock".
int mr_locker(const char* mode, const char* application, const char* program);
// Gives back this process's hold on the lock of the latest mr_locker call
// (the finish hook): 0 given back or nothing to give back (a row that
// cannot be read or rewritten is told), -1 when another process holds it
// exclusively.
int mr_lock_release();
// Reads the lock row again without a row lock: notes whether it is still
// held exclusively.
void mr_lock_recheck();
