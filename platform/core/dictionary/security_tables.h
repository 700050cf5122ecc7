// The user's security list: the dictionary tables a screen grants the
// signed-on user for as long as it runs, with their access values.
#pragma once

// Adds the table to the list with its access value and two flags; a table
// already listed takes the new values.
void AddSecTables(const char* table, int access, int flag1, int flag2);
// Removes the table from the list; nothing when it is not listed.
void DeleteSecTables(const char* table);
// The access value of a listed table, 0 when it is not listed.
int SecTableAccess(const char* table);
