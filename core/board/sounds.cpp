/*
 * Loads the effects once and plays them through a gate on the player's sound setting, swaps the
 * bitmap of a two-state image, and places pictures scaled to a box. scaleFit and scaleFill take
 * the picture's size from the caller and create the image at the computed size. scaleFill2 instead
 * reads the size from the loaded bitmap and puts a scale on the image, which it returns for
 * callers that need it.
 */
#include "core/board/sounds.hpp"

namespace core {

Sounds::Sounds(plat::Stage& stage, const app_settings& settings) : stage_(stage), settings_(settings) {
  correctWord = stage.loadSound("res/sounds/055275406-good-idea.mp3");
  wrongWord = stage.loadSound("res/sounds/022740663-wrong-answer-alert-14.mp3");
  clearedLevel = stage.loadSound("res/sounds/039475997-game-win-ident-4.mp3");
  hintGiven = stage.loadSound("res/sounds/Positive Game Sound 4.mp3");
  hintAvailable = stage.loadSound("res/sounds/Magic Wand 2.mp3");
  tap = stage.loadSound("res/sounds/click.mp3");
}

void Sounds::play(plat::SoundId sound) {
  if (settings_.getBool(app_settings::soundOn)) stage_.sound().play(sound);
}

// The base class is built first, so load reads the two names before they are moved into onImg and
// offImg.
ToggleButton::ToggleButton(plat::Stage& stage, double width, double height, std::string onImage,
                           std::string offImage, bool state_)
    : plat::Image(stage.images().load(state_ ? onImage : offImage), width, height),
      state(state_),
      onImg(std::move(onImage)),
      offImg(std::move(offImage)),
      stage_(stage) {}

void ToggleButton::toggle() {
  // state flips first because it picks the bitmap to load.
  state = !state;
  setBitmap(stage_.images().load(state ? onImg : offImg));
}

}  // namespace core

namespace core::imageUtil {
plat::Image* scaleFit(plat::Stage& stage, plat::Group& parent, const std::string& path, double imageWidth,
                      double imageHeight, double boxWidth, double boxHeight, plat::BaseDir baseDir) {
  auto s = scaleFit(imageWidth, imageHeight, boxWidth, boxHeight);
  return stage.newImage(parent, path, s.width, s.height, baseDir);
}

plat::Image* scaleFill(plat::Stage& stage, plat::Group& parent, const std::string& path, double imageWidth,
                       double imageHeight, double boxWidth, double boxHeight) {
  auto s = scaleFill(imageWidth, imageHeight, boxWidth, boxHeight);
  return stage.newImage(parent, path, s.width, s.height);
}
}  // namespace core::imageUtil

namespace core::imageUtil {
ScaledImage scaleFill2(plat::Stage& stage, plat::Group& parent, const std::string& path, double boxWidth,
                       double boxHeight, double x, double y, plat::BaseDir baseDir) {
  auto bitmap = stage.images().load(path, baseDir);
  double w = bitmap ? bitmap->width : 0, h = bitmap ? bitmap->height : 0;
  auto* image = parent.add<plat::Image>(bitmap, w, h);
  image->setPosition(x, y);
  // With no bitmap there is no ratio to compute; the empty image is still returned, with scale 1.
  if (w <= 0 || h <= 0) return {image, 1};
  // The tighter side decides: a 200 x 100 picture in a 100 x 100 box has ratio 0.5 < 1, so the
  // scale is 100 / 200 = 0.5 and it shows as 100 x 50.
  double scale = h / w < boxHeight / boxWidth ? boxWidth / w : boxHeight / h;
  image->setScale(scale, scale);
  return {image, scale};
}
}  // namespace core::imageUtil
