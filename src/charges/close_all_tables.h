// Closing every table at the end of a program's use of the database, after
// the routines registered to be told run.
#pragma once

using CloseCallback = void (*)();

// Runs every registered routine once (first slot first), forgets them all
// and closes every open table; the status code holds the close's result.
void close_all_tables();
// A non-zero flag registers the routine in the first free of 16 slots (a
// 17th ends the run with "onclose_too_many"); zero removes it from the first
// slot holding it.
void close_callback_register(int register_flag, CloseCallback routine);
