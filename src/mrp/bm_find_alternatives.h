// The alternatives of a stock item while a bill of materials is looked at:
// those its stock row names (and theirs), and the alternative lines of a
// BOM line's position.
#pragma once

// Lists the alternatives of the item (22-character key, in and out) and
// lets the operator choose one. With a BOM line key (in and out; blank or
// null for none) and the line table, the position's alternative lines are
// listed too. The key that took the choice when one was chosen: F2 for the
// program "assembly_enquiry" with a line, else F9 (the item key becomes it;
// the line key (34 bytes) becomes the chosen entry's line key, blank for a
// stock alternative); 1 when the operator left or there was nothing to
// show. The
// calling program's application is current again on return.
int bm_find_alternatives(const char* program, char* item_key, char* line_key, int stock_handle, int line_handle);
