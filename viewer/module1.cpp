#include "viewer/module1.h"

namespace Module1 {

QString gazoumei;

} // namespace Module1
