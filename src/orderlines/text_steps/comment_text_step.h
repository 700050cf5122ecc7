// The comment text step: the text of a comment line, the line it is
// attached to and its section, or a standard comment expanded into lines.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1 the comment was taken; -99 a standard comment was expanded into comment
// lines (the row is finished); -2 after F1 or a refusal.
int linestep_comment_text(order_ctx* order, line_ctx* line, stock_context* work);
