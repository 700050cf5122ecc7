// The extended-text editor: an owner's text edited page by page, searched,
// lines inserted and removed, saved with F9.
#pragma once

// Edits the text of type 1 (customer), 2, 3, 5 (order header), 6 (order
// invoice) or 7 (order line) of the owner on form "xtext_editor" of program
// "xtext_maintenance"; any other type does nothing. For a customer's text
// with the include allowed, F11 turns its include setting; otherwise the
// text keeps the setting it has.
void xtext_maintain(int type, const char* owner, int include_allowed);
