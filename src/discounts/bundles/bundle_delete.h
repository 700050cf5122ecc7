// Deleting a whole bundle: the bundle line and every component line after it.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// The line in the line context is a bundle line or one of its components.
// Each line of the bundle gives back its stock and side rows and is stored
// as deleted through the program's last line step. -1 when the bundle is
// gone; 0 when a line could not be removed (the lines before it are gone).
int bundle_lines_delete(order_ctx* order, line_ctx* line, stock_context* stock);
