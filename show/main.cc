/*
 * Hands the command line to RunShow, whose result becomes the exit code.
 */
#include "show/show_driver.h"

int main(int argc, char** argv) { return zorbi::RunShow(argc, argv); }
