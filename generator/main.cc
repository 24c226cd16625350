/*
 * Hands the command line to RunGenerator and returns its exit code.
 */
#include "generator/generator_driver.h"

int main(int argc, char** argv) { return zorbi::RunGenerator(argc, argv); }
