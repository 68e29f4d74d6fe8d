// A step of the game flow: created at the point of use, executed once, dropped.
#pragma once

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
};
