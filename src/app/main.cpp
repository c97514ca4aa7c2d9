/*
 * Parses the command line, then either runs the game or prints usage; a bad command line exits
 * with 2, help with 0.
 */
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseCommandLine(argc, argv, options, error)) {
    std::cerr << "pancake: " << error << "\n" << app::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::Usage();
    return 0;
  }
  return app::Run(options);
}
