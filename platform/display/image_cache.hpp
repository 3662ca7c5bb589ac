#pragma once
// Decoded PNG pictures, shared by every image that shows the same file. A file rewritten on disk
// (another modification time, size or inode) is read again on the next load.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/base/files.hpp"
#include "platform/display/display.hpp"

namespace plat {

struct Bitmap {
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;
  explicit Bitmap(cairo_surface_t* s);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap();
};

class ImageCache {
 public:
  explicit ImageCache(Files& files) : files_(&files) {}
  // A relative path under the resources directory, or a file name in the documents directory.
  // None when the name is refused or the file is missing or not a PNG.
  std::shared_ptr<const Bitmap> load(const std::string& path, BaseDir dir = BaseDir::Resources);
  std::shared_ptr<const Bitmap> loadFile(const std::filesystem::path& full);
  // How many times a file was decoded (tests).
  int decodes() const { return decodes_; }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    std::shared_ptr<const Bitmap> bitmap;
  };
  Files* files_;
  std::map<std::string, Entry> entries_;
  int decodes_ = 0;
};

}  // namespace plat
