// A ledger's current period and its dates without a period calendar: the
// period numbers are the months of the ledger's year (periods past 12 roll
// into the following years).
#pragma once

// Reads "<ledger>PERIOD" and "<ledger>YEAR" (a missing year: "PLYEAR" for
// "PO", "SLYEAR" for "OP", "NLYEAR" for the rest) through the sysdir.m
// handle; period out 3 bytes, dates 9. A missing setting or a period that is
// no number from 1 ends the run. 0.
int getper(int sysdir_handle, const char* ledger, char* period, char* start_date, char* end_date, long* start_day,
           long* end_day);
