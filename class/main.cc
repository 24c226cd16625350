#include "class/class_driver.h"
#include "common/platform.h"

int main(int argc, char** argv) {
  zorbi::EnsureStandardStreams();
  return zorbi::RunClassTool(argc, argv);
}
