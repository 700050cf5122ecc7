// The run's number in its company (uniqueno): a number from 1 to 99999
// that no other live process of the company has, whichever machine or
// process namespace it runs in, so that the work tables and work files it
// names never meet another run's. The company's store makes it unique: the
// number is a run lock ("run number 00042") held until the process ends.
#pragma once

inline constexpr int run_number_highest = 99999;

// The process's number in the company of the run (the master data
// directory's database, or the company's server): 0 and the number, the
// same at every call; or the status why none can be had (-6 every number
// held, or the store's failure). A forked child takes a number of its own,
// unless it goes on with its parent's run (dbi_run_locks_take_over).
// Looked for from a number chosen at random, so that a number comes round
// seldom: a work file a run left behind is seldom met again.
int company_run_number(int& number);

// Takes the first number free from start up (after 99999 comes 1): 0 and
// the number, its run lock held until the process ends, or the status.
int take_run_number(int start, int& number);
