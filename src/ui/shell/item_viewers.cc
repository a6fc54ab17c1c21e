// item_viewers.cc
//
// Registers the built-in item viewers once per process.

#include "ui/shell/item_viewers.h"

namespace ui {

void RegisterItemViewers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Each viewer library adds its registration call here.
}

}  // namespace ui
