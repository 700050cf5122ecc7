// The statics of the picking-list program.
#include "src/despatch/picking/pick_run.h"

pick_statics& picking_statics() {
  static pick_statics statics;
  return statics;
}
