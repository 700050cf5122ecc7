// A batch file cut down to the lines not posted, so that they can be posted
// again and nothing twice.
#pragma once

#include <string>
#include <vector>

// Leaves only the lines in the file (written beside it and put in its place
// whole), or deletes the file when there are none. False when the file
// could not be rewritten or deleted; it then stands as it was.
bool posting_file_cut(const std::string& path, const std::vector<std::string>& lines);
