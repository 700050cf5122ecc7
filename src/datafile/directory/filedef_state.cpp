// The run-time state of every table of the directory: no caches, no open
// handles (-1) until the data file layer fills them.
#include "src/datafile/directory/filedef.h"

FileRunState filedef_state[FILEDEF_COUNT];
