// The line pass of the release of a stopped order: forward lines converted,
// back-ordered lines allocated when their stock is free, short lines counted.
#pragma once

struct ophead_rec;
struct order_ctx;
struct stock_context;

// What the line pass shares with the release run: its settings and answers,
// the order, the stock table handle, the contexts of the bundle allocation,
// and the figures the pass leaves.
struct release_context {
  const ophead_rec* header = nullptr;  // the order, read with lock by the run
  int stock_handle = -1;               // stock.m, opened for update
  bool converting = false;             // a forward order becomes live
  bool back_ordering = false;          // "OPBACKORD" "YES"
  bool stock_in_use = true;
  int qty_decimals = 0;
  const char* interact = "y";          // "n": nobody answers pop-ups
  bool part_release_mode = false;
  char partial = 'n';                  // the operator's part-release answer
  order_ctx* order = nullptr;          // for the bundle lines
  stock_context* stock = nullptr;
  // Left by the pass.
  double order_value = 0;
  int short_lines = 0;
  bool may_part_release = false;
};

// Runs the line pass over the order's lines (the release's subroutine L2000)
// inside the order's transaction. A line another user holds is waited for
// (an operator is told; unattended, up to the run's bound); a row that
// cannot be read or rewritten, or a wait that gives up, marks the
// transaction failed and ends the pass.
void L2000(release_context* release);
