// tolvane: the command-line front end. It turns options into settings and runs the same
// commands as the desktop program, through a terminal host (CliMain.h).
#include "cli/CliMain.h"

int main(int argc, char** argv) { return tolvane::cli::RunCli(argc, argv); }
