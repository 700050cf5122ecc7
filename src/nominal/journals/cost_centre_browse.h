// The look-up of cost centres (nlcost.m) of the nominal code structure.
#pragma once

// Shows the cost centres from the row's code (hyphenated by the cost-centre
// structure "NLCCSTR" first) in three columns: code (code_width wide),
// description and currency. Mode 'D' shows the complete codes of the
// structure that start with the prefix (when one is given), with create flag
// 'C' (which forces mode 'D') only those codes may be created from; mode 'H'
// shows the one-segment codes (any code when the structure has one segment)
// that do not start with the prefix. The prefix counts over the length of
// the structure's first segment. With selectable above 0 that many rows may
// be tagged. The key that ended the browse; on F9 the chosen row is in row
// (an nlcost_rec).
int cost_centre_browse(int handle, char* row, int selectable, int code_width, char mode, char create_flag,
                       const char* prefix);
