// The lot rows of order lines (oplott.m).
#pragma once

// Erases the line's lot rows (its 14-character key), waiting while a row is
// held by another user.
void line_lots_delete(const char* line_key);
