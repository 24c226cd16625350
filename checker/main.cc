#include "checker/checker_driver.h"

int main(int argc, char** argv) { return zorbi::RunChecker(argc, argv); }
