// main.cc
//
// Entry point of qvnb, the command-line tool over the core.

#include "app/qvnb/command.h"

int main(int argc, char** argv) { return qvnb::Main(argc, argv); }
