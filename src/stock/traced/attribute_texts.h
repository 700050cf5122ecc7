// The attribute row of a queue record as texts to show: pallet, status code
// and held reason with their descriptions.
#pragma once

#include <string>

struct AttributeTexts {
  std::string pallet_number;
  std::string status_code;
  std::string status_text;  // narrative type "062"; blank when the code is not valid
  std::string held_flag;    // "y" held, else "n"
  std::string held_reason;
  std::string held_reason_text;  // narrative type "063"
};

// Fills the texts from the attribute row of the queue key (all blank and
// held "n" when the record has none).
void AttributeRowTexts(AttributeTexts* texts, const char* queue_key);
