// The price texts of an order line.
#include "src/pricing/prices/price_texts.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"

namespace {

// The tests run in order, so a special percentage wins even over a net price of 0. The format must
// take exactly one double, since the percentage, the difference and both prices all go through it.
void fill_group(price_text_group& group, double special_pct, double net, double list, const char* abs_flag,
                const char* format) {
  char (&discount)[30] = group[0];
  if (special_pct != 0) {
    // Followed by "%", so that the text typed back as it stands is taken
    // again as a percentage, not as an amount off.
    char number[sizeof discount - 1];
    // The buffer is one byte shorter than the discount text, which leaves room for the percent
    // sign: with "%.2f", -10 becomes "-10.00" and then "-10.00%".
    std::snprintf(number, sizeof number, format, special_pct);
    std::snprintf(discount, sizeof discount, "%s%%", number);
  } else if (amount_is_zero(net)) {
    std::snprintf(discount, sizeof discount, "%.4s", fmsg("free_of_charge", 0));
  } else if (!amounts_differ(list, net)) {
    std::snprintf(discount, sizeof discount, "%s", "      ");
  } else if (!abs_flag || abs_flag[0] == ' ' || abs_flag[0] == '\0') {
    std::snprintf(discount, sizeof discount, "%.4s", fmsg("special_price", 0));
  } else {
    // Positive when the net price is the lower one: list 50 and net 45 show 5.
    std::snprintf(discount, sizeof discount, format, list - net);
  }
  std::snprintf(group[1], sizeof group[1], format, net);
  std::snprintf(group[2], sizeof group[2], format, list);
}

}  // namespace

void price_texts_format(price_text_group* groups, double special_pct, double search_net, double search_list,
                        double unit_net, double unit_list, double net, double list, const char* abs_flag,
                        const char* format, int list_unit_price, int two_units) {
  const double own_net = two_units ? unit_net : net;
  const double own_list = two_units ? unit_list : list;
  if (list_unit_price) {
    // The caller must supply two groups here; a non-zero percentage gives both the same discount
    // text.
    fill_group(groups[0], special_pct, search_net, search_list, abs_flag, format);
    fill_group(groups[1], special_pct, own_net, own_list, abs_flag, format);
  } else {
    // A second group, if there is one, keeps its old text.
    fill_group(groups[0], special_pct, own_net, own_list, abs_flag, format);
  }
}
