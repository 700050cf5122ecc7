// The pick list of contract period units.
#pragma once

// Lets the operator choose a unit from the list ("000" only with the
// unlimited flag), starting at the code's unit; -1 when one was chosen with
// F9 (its code written, "%03d"), 0 otherwise.
int PeriodUnitPick(char* code, int unlimited);
