// The price texts of an order line: the discount, price and list-price
// texts of its price groups as the line form shows them.
#pragma once

// One group of texts: discount, price, list price (30 bytes each).
using price_text_group = char[3][30];

// Fills the groups: with the list-unit-price flag the price-search prices
// go into the first group and the line's own prices into the second, else
// the line's own prices into the first. The line's own prices are the
// selling-unit ones with two units, else the stock-unit ones. The discount
// text is the special-price percentage followed by "%" when it is not 0;
// else the first 4 characters of "free_of_charge" for a net price of 0, six
// blanks when list and net price are equal, the first 4 characters of
// "special_price" when the absolute-discount flag is blank, else the list
// price less the net price.
void price_texts_format(price_text_group* groups, double special_pct, double search_net, double search_list,
                        double unit_net, double unit_list, double net, double list, const char* abs_flag,
                        const char* format, int list_unit_price, int two_units);
