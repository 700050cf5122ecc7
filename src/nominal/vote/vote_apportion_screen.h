// The apportionment work table of a payment and its manual apportionment:
// the operator accepts the proposed split or edits each line's amount, page
// by page, within its maximum and without changing the total.
#pragma once

#include <string>

// Creates and opens the run's apportionment work table ("vl%s.t" in the
// work directory); false when it cannot be made.
bool vl_apportion_work_open(int& handle, std::string& path);
void vl_apportion_work_close(int& handle, const std::string& path);

// The sum of the work table's line amounts.
double vl_apportion_total(int handle);
// "accept_system": F9 keeps the split as made; F4 opens the form and lets
// the operator change it (vl_apportion_screen); unless the changes are
// accepted every line's original amount is put back. The last key.
int vl_manual_apportion(int handle);
// The form's dialogue: 9 when the operator accepted the changes, 1 when
// they were abandoned.
int vl_apportion_screen(int handle);
// Every line's amount set back to its original amount.
void vl_apportion_restore(int handle);
