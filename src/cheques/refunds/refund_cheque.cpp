// Printing refund cheques and payment orders.
#include "src/cheques/refunds/refund_cheque.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "src/cheques/cheque_fill/cheque_fill.h"
#include "src/cheques/refunds/refund_remittance.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/journals/journal_rows.h"

namespace {

// Fills and prints the "cheques" block for a refund. One entry point builds the document's values
// from a sales-ledger line and passes them to the filler, which collects pairs of field name and
// text and prints them in one call. The filler takes one of three layouts: amount in words for
// "cheque_form2", otherwise digit words for a payment order or for a cheque. The digit words are
// loaded beforehand and passed in, so one load can serve many documents. Cancelling a cheque
// prints the same block with asterisks.
constexpr const char* refund_cheque_block = "cheques";
constexpr int refund_cancel_width = 87;

// The digit fields of the figures forms, the units last, and the positions
// the whole part is right-aligned in.
const std::vector<const char*> refund_order_digit_fields = {"ten_millions", "millions", "hundred_thou", "ten_thou",
                                                            "thousands",    "hundreds", "tens",         "units"};
// One more than the eight fields above, which take positions 1 to 8. Adding a field means raising
// this too, or the filler would read past the end of the words.
constexpr int refund_order_positions = 9;
const std::vector<const char*> refund_cheque_digit_fields = {"million", "hun_thou", "ten_thou", "thousands",
                                                             "hundreds", "tens",    "units"};
// Equal to the number of cheque fields, which take the positions one for one from 0.
constexpr int refund_cheque_positions = 7;

// The word of each position of the whole part right-aligned in the
// positions; a blank position takes the word of zero, and a whole part
// that does not fit gives stars everywhere.
std::vector<std::string> refund_position_words(const std::string& whole, int positions,
                                               const refund_digit_texts& digits) {
  // With 7 positions, "1250" is aligned as three blanks and 1250, giving the word of zero three
  // times and then those of one, two, five and zero.
  std::vector<std::string> words(positions);
  if (static_cast<int>(whole.size()) > positions) {
    for (std::string& word : words) word = "********";
    return words;
  }
  const std::string aligned = std::string(positions - whole.size(), ' ') + whole;
  for (int at = 0; at < positions; ++at) {
    const char c = aligned[at];
    words[at] = c >= '0' && c <= '9' ? digits.words[c - '0'] : digits.words[0];
  }
  return words;
}

}  // namespace

refund_digit_texts refund_digit_texts_load() {
  // The order matters: a digit's value is its index here and in the loaded words.
  static const char* const keys[refund_digit_words] = {"word_zero", "word_one", "word_two",   "word_three",
                                                       "word_four", "word_five", "word_six",  "word_seven",
                                                       "word_eight", "word_nine"};
  refund_digit_texts texts;
  for (int digit = 0; digit < refund_digit_words; ++digit)
    texts.words[digit] = std::string(fmsg(keys[digit], 0)).substr(0, 8);
  return texts;
}

// "1250.75" gives "1250" and "75"; "1250" gives "1250" and an empty fraction. The whole part must
// not be written over the amount string itself, which is read again for the fraction.
void split_amount_text(const std::string& amount, std::string* whole, std::string* fraction) {
  const std::size_t point = amount.find('.');
  *whole = amount.substr(0, point);
  *fraction = point == std::string::npos ? std::string() : amount.substr(point + 1);
}

int fill_cheque_fields(const refund_cheque& cheque, const char* form, const refund_digit_texts& digits) {
  // Has to come before the fill routines called below, which fit their texts to the fields of the
  // form named here.
  cheque_form_name(form, true);
  // The texts stay in place until the block is printed.
  std::deque<std::string> texts;
  std::vector<PrintValue> values;
  // Takes over the text but stores the field name as a bare pointer, so the name has to live until
  // the block is printed.
  auto put = [&](const char* field, std::string text) {
    texts.push_back(std::move(text));
    values.push_back({field, 0, texts.back().c_str()});
  };
  put("date", cheque.date);
  put("cust_name", fill_payee_name(cheque.name.c_str(), "cust_name"));
  for (int i = 0; i < 4; ++i) {
    static const char* const fields[4] = {"address1", "address2", "address3", "address4"};
    put(fields[i], cheque.address[i]);
  }
  put("payment_currency", cheque.currency);
  put("cheque_no", cheque.number);
  const bool split = SysKeyYes("SLSPLITCHQ", "10") != 0;
  if (std::string(form) == "cheque_form2") {
    char lines[amount_word_lines][amount_word_line_size] = {};
    cheque_amount_words(lines, cheque.currency.c_str(), CEFilesDir(), cheque.amount.c_str(), form);
    if (ChequeLayoutYes()) put("security_line", fill_security_line(cheque.name.c_str(), cheque.amount.c_str(),
                                                                   "security_line"));
    if (split) {
      put("whole_part", cheque.whole);
      put("fract_part", cheque.fraction);
    }
    put("cheque_amount_s", fill_amount(cheque.amount.c_str(), "cheque_amount_s"));
    for (int i = 0; i < amount_word_lines; ++i) {
      char field[8];
      std::snprintf(field, sizeof field, "line%d", i + 1);
      // The field name is built in a local array that ends with each pass, so a copy goes into the
      // deque and the print value points at that copy.
      texts.push_back(field);
      const char* name = texts.back().c_str();
      put(name, fill_line(lines[i], field, i + 1));
    }
  } else {
    if (split) {
      put("whole_part", cheque.whole);
      put("fract_part", cheque.fraction);
    }
    if (cheque.payment_type == 'P') {
      // Cuts "05/03/24" into 05, 03 and 24. The size checks matter for a short or empty date,
      // because substr throws when its start lies past the end.
      put("date_day", cheque.date.substr(0, 2));
      put("date_month", cheque.date.size() > 3 ? cheque.date.substr(3, 2) : "");
      put("date_year", cheque.date.size() > 6 ? cheque.date.substr(6, 2) : "");
      std::string dashed = cheque.amount;
      for (char& c : dashed)
        if (c == '.') c = '-';
      put("cheque_amount_s", dashed);
      // Nine positions: the hundred millions have no field of their own.
      const std::vector<std::string> words = refund_position_words(cheque.whole, refund_order_positions, digits);
      // Skips position 0. For "1250" the nine positions are five blanks and 1250, so "thousands"
      // (index 4) takes position 5, the word of one.
      for (std::size_t i = 0; i < refund_order_digit_fields.size(); ++i) put(refund_order_digit_fields[i], words[i + 1]);
      put("chq_name", fill_payee_name(cheque.name.c_str(), "chq_name"));
      put("chq_name2", cheque.name);
    } else {
      put("cheque_amount", cheque.amount);
      const std::vector<std::string> words = refund_position_words(cheque.whole, refund_cheque_positions, digits);
      // Here index and position agree: "1250" in seven positions puts its 1 at position 3, which
      // is "thousands".
      for (std::size_t i = 0; i < refund_cheque_digit_fields.size(); ++i) put(refund_cheque_digit_fields[i], words[i]);
      put("pence", cheque.fraction);
    }
  }
  return print_block(refund_cheque_block, values);
}

int print_refund_cheque(const slcash_rec& line, int decimals, const char* number, const char* form,
                        const refund_digit_texts& digits) {
  const sl_journal_common& row = journal_fields(line);
  refund_cheque cheque;
  char amount[48];
  // The currency's decimals set the text, and the split follows from it: 1250 at 2 decimals gives
  // "1250.00" and fraction "00", at 0 decimals "1250" and no fraction. The width of 20 adds
  // leading blanks that are trimmed next, since the digit positions are counted from the length of
  // the whole part.
  std::snprintf(amount, sizeof amount, "%20.*f", decimals, row.amounts[0]);
  cheque.amount = trimmed_left(amount);
  split_amount_text(cheque.amount, &cheque.whole, &cheque.fraction);
  // The customer code is the 8 characters from offset 6 of the line's key.
  read_customer_address(std::string(row.key + 6, 8).c_str(), &cheque.name, cheque.address);
  cheque.date = field_text(row.date, 8);
  cheque.currency = remittance_payment_currency(line);
  cheque.number = number;
  // "P" here selects the payment order layout in the filler, unless the form is "cheque_form2",
  // which is tested first.
  cheque.payment_type = row.blank_104[0];
  return fill_cheque_fields(cheque, form, digits);
}

// Uses the same block as a real cheque, so the cheque form must already be in use on the spool.
// The result is the print call's own status.
int print_cheque_cancel() {
  const std::string stars(refund_cancel_width, '*');
  return printfld(refund_cheque_block, "cancel_field1", stars.c_str(), "cancel_field2", stars.c_str(), 0);
}
