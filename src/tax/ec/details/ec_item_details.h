// The EC trade details of a product or service on the form "ec_trade_item".
#pragma once

// The item's EC row: kind 2 purchase service (poserve.m), 3 sales service
// (opserve.m), 4 product (stocke.m, key warehouse and product). The record
// weight is the stock or service record's own weight of one unit: with
// "STECWEIGHT" "YES" it replaces a sales item's EC weight (rounded to
// "STECKGDEC" decimals) and cannot be typed. Mode 0 edits (F9 saves once
// the weight, units and statistical indicator pass; F1 leaves); mode 2
// shows the row as stored; any other mode shows it with the weight
// replaced. -1 after a display or a save, else 0.
int ec_item_details(const char* item_key, int kind, double record_weight, int mode);
