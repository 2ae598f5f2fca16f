#include "io/running_mark.h"

namespace tenzu {

void MarkProgramRunning() {}

}  // namespace tenzu
