// The status item interface.
#include "app/shell/status_item.h"

namespace brimwell {

StatusItem::~StatusItem() = default;

}  // namespace brimwell
