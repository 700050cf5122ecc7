// The take-over dialog of the reservation entry: an increase of a
// project's reservation taken partly from free stock and partly from other
// projects' reservations, project by project.
#pragma once

// What the dialog works on: the item or one batch of it, the project the
// entry is for, what it holds and what is free.
struct take_over_scope {
  const char* stock_key;   // 22 characters
  const char* queue_key;   // 28 characters on a batch, null on the item
  const char* project;     // 20 characters
  double held;             // "num_units"
  double free;             // "free_units"
  const char* format;      // of the quantities shown
};

// Runs the dialog for the increase; the outcome of the changes, and a
// failure to read the other projects' reservations, is shown here.
// 0 when the reservations were changed, the reservation code of the first
// change that failed, or -1 when nothing was changed and the quantity is to
// be asked again (the user left, or the increase exceeds free stock and
// what others hold that the user may take: "qty_exceeds_avail"). When no
// other project's reservation may be taken, the increase is reserved from
// free stock.
int TakeOverReservations(const take_over_scope& scope, double increase);
