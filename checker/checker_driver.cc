#include "checker/checker_driver.h"

namespace zorbi {

int RunChecker(int, char**) { return 0; }

}  // namespace zorbi
