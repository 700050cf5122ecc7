// The data directory of a table by file number.
#pragma once

// The table's directory with a trailing "/", or "" for "sysdir.m" (opened by
// its name alone). Master tables lie in the master data directory; company
// tables in the directory their system key names, or, while a table of
// another company is being opened, in that company's directory. One buffer,
// overwritten by the next call.
const char* FilePrefix(int file);
