// Printing every row of a paging browse window to a spool file.
#pragma once

struct LinkBrowse;

// Prints the browse's rows, in its key and order and through its filter, on
// the print form named the browse's form name + "_PF": the header block
// "_PH" once, then block "_PS" per row with one field per column (numbered
// in field-name order: the column's text, or its format routine's text cut
// to 130 characters). -1 printed, 0 when the spool or the print form could
// not be had.
int print_link_browse(LinkBrowse* browse);
