// The component lines of a bundle line to pick after it: one per warehouse
// and product, in the order of warehouse and product.
#pragma once

// Mode 1: line is the bundle line's row; the lines that follow it through
// the handle whose bundle link names it are collected (a second component
// of the same warehouse and product is refused), and *open is set to 1 when
// one was; the handle is left on the last line of the bundle, so that its
// next read gives the line after the components. Mode 2: the next component's 14-character line key into line
// (at least 15 bytes) and 1; none left: the list freed, *open 0, and 0.
int bundle_stock_keys(int mode, char* line, int* open, int handle);

// Frees what is left of the list and clears *open.
void bundle_stock_keys_clear(int* open);
