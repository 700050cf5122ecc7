// A text file shown to the operator a page at a time.
#pragma once

// Shows the lines of the file (a path) in a browse window titled with it,
// until the operator leaves (F1) or accepts (F9). A file that cannot be read
// shows the message "scr_file_unreadable" with its path instead. The key that
// ended the view.
int lview(const char* path);
