// The look-up of a hierarchy code for the scheme screens: among all codes,
// or walking down from the top hierarchies through each code's children.
#pragma once

// 1 when the operator chose a code with F9 (copied into code, 11 bytes), 0
// otherwise. With lowest_only set only a code without children is taken.
int HierarchyCodeLookUp(int handle, char* code, int lowest_only);
// The window of all codes from the start code, and of the children of the
// code from it, each with F8 going down to the children of the highlighted
// code; the code chosen goes to out (11 bytes).
void BrowseHierarchyCodes(int handle, const char* start, char* out);
void BrowseHierarchyChildren(int handle, const char* parent, const char* start, char* out);
// One window: 0 when it must be shown again, 1 otherwise. The key (21
// bytes, parent and code) is where it opens and becomes the chosen row.
int HierarchyBrowseWindow(int handle, int all_codes, const char* parent, char* code, char* key);
// The browse column of a hierarchy row: its code, "%-10.10s".
void HierarchyCodeText(char* text, char* row);
