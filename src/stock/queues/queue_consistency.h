// The queue consistency check: after a movement, the stock record's quantity
// must equal the sum of its queue records; a difference is appended to the
// discrepancy file named by the environment variable "STTRANVAL".
#pragma once

struct discrepancy_rec {
  char program[31];
  char transaction[26];
  char date[11];
  char time[11];
  char user[11];
  char stock_key[31];
  int queue_records_exist;
  double queue_free;   // always 0
  double stock_free;   // always 0
  double queue_qty;    // the sum of the queue records' qty_remaining
  double stock_qty;    // the stock record's qty_in_stock
};

// The transaction name of a movement letter ("Goods received" ...).
const char* MovementName(char letter);

// Compares the stock record of the stock key (warehouse and product) with
// its queue and records a difference. Nothing happens when "STTRANVAL" is
// unset or "OFF", or the stock has no cost queues.
void CheckQueueConsistency(const char* stock_key, const char* movement_letter);
