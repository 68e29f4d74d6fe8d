// Content hot reload for designers (hooprun --watch, development builds). Twice a second of real
// time the content folder's files are compared with what they were; after a change every loaded
// resource and template is read again in place and the content is checked. Clean, the level is
// loaded again (the Menus and Level scenes afresh, the record's level to load: the same design);
// with problems, they are listed on screen over the game, which goes on with what it has, until an
// edit mends them. The Main scene, loaded once at the start, is not reloaded.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace hr::app {

class ContentWatch {
 public:
  ContentWatch(Engine& engine, std::filesystem::path root);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  // Once a frame; looks at the files when half a second has passed since it last did, or at once
  // when `now` is set.
  void Poll(bool now = false);

  // The problems found after the last change (shown on screen), none when it was clean.
  const std::vector<std::string>& Problems() const { return problems_; }
  int Reloads() const { return reloads_; }
  // The object that shows the problems, none while there are none.
  GameObject* Overlay() const { return overlay_.Get(); }

 private:
  using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
  Stamps Scan() const;
  void Changed();
  void ShowProblems();

  Engine& engine_;
  std::filesystem::path root_;
  Stamps stamps_;
  float lastLook_ = -1;
  std::vector<std::string> problems_;
  int reloads_ = 0;
  Ref<GameObject> overlay_;
};

}  // namespace hr::app
