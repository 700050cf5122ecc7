// The time texts kept beside cost queue rows (stquet.m) and stock history
// rows (stkhstt.m).
#pragma once

// The text of the queue row's (or history row's) extension row of the key
// into out (at least 12 bytes); empty when there is none.
void queue_type_text(char* out, const char* code);
void history_type_text(char* out, const char* code);
