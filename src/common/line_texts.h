// The extended texts of order lines (opxtxt.m).
#pragma once

// Erases every extended-text row of the line (its 14-character key).
void opxtxt_delete_all(const char* line_key);
