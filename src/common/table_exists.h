// Whether a table file exists, and whether another user holds it.
#pragma once

// Opens the table at the path for update and closes it again. -1 when it
// exists, with status -1 when it is free and -2 when another user holds it;
// 0 when it does not exist (status 0).
int table_exists(const char* path);
