// The screen as a whole: header, blanking, flushing, the bell, and the source
// location recorded before every wait.
#pragma once

// The run's title (tmain sets it), shown at the left of the header.
void screen_set_title(const char* title);

// header(version tag, company text, text, text): the two header lines.
void header(const char* version_tag, const char* company, const char* text1, const char* text2);
void blkscn();          // blanks the screen (the legends stay)
void scrflush(int how); // shows the screen now
void bell();

// Stands before every wait: the kind ("GETFIELD", "GETKEY", "MENU" ...), the
// source and the line. A captured screen carries the last one recorded.
void WRecordSourceLocation(const char* kind, const char* source, int line);
