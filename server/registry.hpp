#pragma once
// The local server's memory: referral codes with their claims, and app installs per device. Kept
// whole in one JSON file that every server of the machine shares (several games may run at once).
//
// Each operation takes an exclusive lock on "<file>.lock" beside the file (flock: it also parts
// two objects of one process), reads the file afresh under it and, for a change, writes the whole
// file atomically before letting go. So a code made through any object is seen by all, a code is
// claimed once, and no change overwrites another's. A change that cannot be written, or would
// make the file larger than it can be read back, is refused and leaves the file as it was.
//
// A damaged file (not a registry, or over the size it is read up to) is renamed aside as the
// stores do: "<file>.corrupt", then ".corrupt.2" up to ".corrupt.5", the last slot taking the
// newest. A file that exists but cannot be read (permissions, an I/O error, a folder in its place)
// is never touched: every operation fails until it can be read again.
//
// Safe to call from several threads (the server's workers).
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace localsrv {

class Registry {
 public:
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr std::size_t kMaxCodes = 50000;
  static constexpr std::size_t kMaxDevices = 10000;
  static constexpr std::size_t kMaxAppsPerDevice = 64;
  static constexpr int kCorruptSlots = 5;
  // How long an operation waits for the lock that another holds before it fails.
  static constexpr std::chrono::milliseconds kLockWait{2000};

  // Unreadable: the file (or its lock) could not be read; nothing was changed.
  enum class Outcome { Done, AlreadyRegistered, NoSuchCode, AlreadyClaimed, Full, NotStored, Unreadable };
  enum class CodeState { Ready, Claimed, NotRegistered, Unreadable };

  // Removes temporary files left by a killed write and reads the file once, so that a damaged one
  // is kept aside at start.
  explicit Registry(std::filesystem::path file);

  Outcome registerCode(const std::string& code);
  CodeState state(const std::string& code) const;
  Outcome claim(const std::string& code);

  Outcome addInstall(const std::string& deviceId, const std::string& appCodeName);
  // None when the file cannot be read.
  std::optional<std::vector<std::string>> installs(const std::string& deviceId) const;

  const std::filesystem::path& file() const { return file_; }
  std::filesystem::path lockFile() const;

 private:
  struct Content;
  class Lock;

  // With the lock held: the file's content, none when it cannot be read.
  std::optional<Content> load() const;
  // With the lock held: writes content whole; Full when it would not be read back.
  Outcome save(const Content& content) const;
  // Takes the lock for the reads: the content, none when the lock or the file cannot be had.
  std::optional<Content> read() const;
  // Takes the lock for the changes: edit changes the content, to be written, or gives the answer.
  template <class Edit>
  Outcome change(Edit edit);

  std::filesystem::path file_;
};

}  // namespace localsrv
