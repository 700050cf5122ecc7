// The tests the order selection of the picking lists makes on an order
// header, its customer and the stock of its lines.
#pragma once

#include <string>

struct ophead_rec;
struct opdet_rec;
struct stock_rec;

// 1 when the order is on no list, awaits despatch (status "5" or "6", or
// "4" with back orders included) and is not held ("h" either case); else 0.
int pick_order_eligible(const ophead_rec& header);

// 1 when the customer's location flag ("internal") is "Y" in either case;
// 0 otherwise or when there is no such customer; -1 when it cannot be read.
int customer_flag_yes(const char* customer);

// The customer's location flag and code: 1 when read, into flagged (the
// flag "internal" is "Y" in either case) and in_range (the location code is
// not below a non-empty from and not above a non-empty to); 0 when there is
// no such customer; -1 when it cannot be read.
int customer_location_test(const char* customer, const std::string& from, const std::string& to, bool* flagged,
                           bool* in_range);

// 1 when (from is empty or one of the three product groups is not below it)
// and (to is empty or one of them is not above it).
int group_in_range(const std::string& from, const std::string& to, const stock_rec& stock);

// group_in_range on the stock record of the line's warehouse and product
// (through the handle); 0 when there is none.
int stock_group_in_range(const opdet_rec& line, const std::string& from, const std::string& to, int stock_handle);

// A range test of a header text: 0 when the value is below the start or
// above a non-empty end (blank-padded comparison), else 1.
int text_in_range(const char* value, const std::string& start, const std::string& end);
