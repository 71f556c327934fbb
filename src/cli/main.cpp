// tolvane: the command-line front end. It turns options into settings and runs the same
// commands as the desktop program, through a terminal host.
#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"Tolvane 2000: finds and fixes two-digit year code in DOS and Windows programs"};
  app.set_version_flag("--version", "tolvane 0.1.0");
  app.require_subcommand(0, 1);
  CLI11_PARSE(app, argc, argv);
  if (argc == 1) std::cout << app.help();
  return 0;
}
