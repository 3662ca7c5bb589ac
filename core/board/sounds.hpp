#pragma once
// The game's sound effects and the two-picture switch. Sounds are silent while the player has
// switched sound off; the setting is read at every play.
#include <string>

#include "core/model/app_settings.hpp"
#include "core/model/look.hpp"
#include "platform/display/stage.hpp"

namespace core {

class Sounds {
 public:
  // Loads the six effects from "res/sounds/".
  Sounds(plat::Stage& stage, const app_settings& settings);

  plat::SoundId correctWord = 0;
  plat::SoundId wrongWord = 0;
  plat::SoundId clearedLevel = 0;
  plat::SoundId hintGiven = 0;
  plat::SoundId hintAvailable = 0;
  plat::SoundId tap = 0;

  void play(plat::SoundId sound);
  void init() {}

 private:
  plat::Stage& stage_;
  const app_settings& settings_;
};

// An image showing onImg while state is true and offImg otherwise.
class ToggleButton : public plat::Image {
 public:
  ToggleButton(plat::Stage& stage, double width, double height, std::string onImage, std::string offImage,
               bool state);
  bool state;
  const std::string onImg;
  const std::string offImg;
  void toggle();

 private:
  plat::Stage& stage_;
};

}  // namespace core

namespace core::imageUtil {
// An image of the file scaled uniformly to lie inside the box, made at the scaled size in parent
// (documents directory when baseDir says so, else the resources).
plat::Image* scaleFit(plat::Stage& stage, plat::Group& parent, const std::string& path, double imageWidth,
                      double imageHeight, double boxWidth, double boxHeight,
                      plat::BaseDir baseDir = plat::BaseDir::Resources);
// The same image scaled to cover the box.
plat::Image* scaleFill(plat::Stage& stage, plat::Group& parent, const std::string& path, double imageWidth,
                       double imageHeight, double boxWidth, double boxHeight);
}  // namespace core::imageUtil

namespace core::imageUtil {
struct ScaledImage {
  plat::Image* image = nullptr;
  double scale = 1;
};
// The image at its own size at (x, y), then scaled to lie inside the box.
ScaledImage scaleFill2(plat::Stage& stage, plat::Group& parent, const std::string& path, double boxWidth,
                       double boxHeight, double x, double y, plat::BaseDir baseDir = plat::BaseDir::Resources);
}  // namespace core::imageUtil
