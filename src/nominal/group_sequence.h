// The posting group and sequence numbers of a nominal transaction row.
#pragma once

// Fills group (371), sequence number (381) and batch reference (392, blanks)
// of the 403-byte transaction row. The posting type is byte 122 of the
// master of the row's code (columns 3-18), read through master_handle when
// the code differs from the last one read (a missing master: blank), or
// posting_type itself when master_handle is -1. Type "G" takes its group
// from group_g_number and its sequence from "NLSEQGROUP", any other type from
// group_number and "NLSEQUENCE"; a blank group number (11 bytes, kept by the
// caller so that the rows of one posting share it) is first drawn from
// "NLGGROUPNO" or "NLGROUPNO". true when every number was drawn; false
// (a counter that did not advance, a master that cannot be read) leaves the
// row's numbers as they were.
bool nl_assign_group_sequence(int master_handle, char* group_number, char* group_g_number, char* transaction_row,
                              const char* posting_type);
