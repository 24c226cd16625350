#include "class/class_driver.h"

int main(int argc, char** argv) { return zorbi::RunClassTool(argc, argv); }
