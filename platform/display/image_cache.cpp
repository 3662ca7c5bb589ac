/*
 * Turns PNG files into shared Cairo surfaces, decoding only when no cached entry matches the
 * file's current stat data. load() resolves a name through Files, and loadFile() checks the disk
 * on each call.
 */
#include "platform/display/image_cache.hpp"

#include <sys/stat.h>

namespace plat {

// Takes over the caller's reference to the surface; the destructor gives it back.
Bitmap::Bitmap(cairo_surface_t* s) : surface(s) {
  width = cairo_image_surface_get_width(s);
  height = cairo_image_surface_get_height(s);
}

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}

std::shared_ptr<const Bitmap> ImageCache::load(const std::string& path, BaseDir dir) {
  auto full = dir == BaseDir::Resources ? files_->resPath(path) : files_->docPath(path);
  if (!full) return nullptr;
  return loadFile(*full);
}

std::shared_ptr<const Bitmap> ImageCache::loadFile(const std::filesystem::path& full) {
  std::string key = full.string();
  struct stat st {};
  if (::stat(key.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Forgets the old picture; images still holding it keep it alive.
    entries_.erase(key);
    return nullptr;
  }
  std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.mtimeNs == mtime && it->second.size == st.st_size &&
      it->second.inode == st.st_ino)
    return it->second.bitmap;
  cairo_surface_t* s = cairo_image_surface_create_from_png(key.c_str());
  ++decodes_;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    // Cairo returns an error surface, not null, and that must be released too.
    cairo_surface_destroy(s);
    entries_.erase(key);
    return nullptr;
  }
  auto bmp = std::make_shared<const Bitmap>(s);
  entries_[key] = Entry{mtime, static_cast<std::int64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino), bmp};
  return bmp;
}

}  // namespace plat
