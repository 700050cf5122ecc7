// The read-mode letters of the tables read by mode (journals, purchase cash).
#pragma once

// The platform's number of a mode letter: D 1, N 2, P 3, F 4, L 5. Any other
// letter shows the pop-up line "invalid read mode", leaves status -1 and
// gives 0, so that the read is not made and never reports success.
int checked_read_mode(char mode);
