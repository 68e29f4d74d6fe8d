// hooprun: the game. With a display it opens a window; headless it steps the loop at a fixed 1/60 s.
// Three steps: read the command line, check what it asks for, run.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
  hr::app::Options options;
  if (auto code = hr::app::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
  if (auto code = hr::app::ValidateOptions(options, std::cerr)) return *code;
  return options.validateAssets ? hr::app::CheckContent(options) : hr::app::Run(options);
}
