// Prompts and form checks shared by the contract screens.
#pragma once

// Wait for one key under the legend: F9 accept, F8 customer details, F1
// re-enter; the key is left in the got-key value and returned.
int ConfirmCustomer();
// F9 accept or F1 re-enter.
int ConfirmReenter();
// F9 accept or F1 abandon.
int ConfirmAbandon();
// "F" (or "f") sets the got-key value from the function-key value; any other
// direction the function-key value from the got-key value.
void KeyCopy(const char* direction);
// The number of elements of the form's array field; an array that does not
// start at 1, ends above the capacity, or (when required is not -1) does not
// end at the required size ends the run after "invalid_array_size".
int ArraySizeCheck(const char* form, const char* field, int capacity, int required);
