// The browse window over the unit table.
#pragma once

// Shows the units from the given code (7 bytes). With a tag limit the
// operator may tag up to that many units (read afterwards with brselkey)
// and the code is left alone; otherwise F9 copies the chosen code back.
// 1 when the browse ended with F9, else 0.
int unit_browse(char* unit, int tag_limit);
