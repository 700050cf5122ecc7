// Date texts put into the report language's date form.
#include "src/qel/date_texts.h"

#include "platform/core/values/dates.h"

namespace qel {

void date_text_normalise(char* text) {
  const long day = valdat(text);
  numdat(text, day == -1 ? 0 : day, "/224E   ");
}

}  // namespace qel
