// An amount up to 999,999,999.99 in words taken from the messages "word_0"
// to "word_900", "word_thousand", "word_million", "word_1million" and
// "currency", on one line.
#pragma once

// Writes at most 118 characters (and the end byte) into the output: the
// millions, thousands and units in words, the cents in figures ("00" none)
// and the currency word. An amount that is negative or of 1,000,000,000 or
// more does not fit the layout: the output is then 118 stars and the log
// says so. -1.
int amount_words_by_messages(double amount, char* output);
