// The first step of a comment line: a comment line carries no amounts, codes
// or stock reference.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;

// Zeroes every quantity, price, value, cost and tax amount of the line and
// blanks its description, unit, stock reference, status, codes and demand
// flag; the line becomes type "C". The three transaction codes stay when the
// first one begins with "Fully back".
void comment_line_blank(opdet_rec* line);

// Row 0 of the comment column: the line blanked as a comment line; 1.
int linestep_comment(order_ctx* order, line_ctx* line, stock_context* work);
