// registry.cc
//
// Read: open, parse, answer. Write: lock, read, change, replace atomically.

#include "core/platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform/atomic_file.h"
#include "core/platform/folders.h"
#include "core/platform/xdg_folders.h"

namespace core::platform {

namespace {

// A registry file larger than this is not a registry file: it reads as empty.
constexpr int64_t kMaxRegistryFileSize = 64 << 20;

// The file's bytes; false when it is missing, unreadable or too large.
bool ReadRegistryFile(const std::string& path, std::string* out) {
  // Size and type are checked with fstat on the open descriptor, so the checks apply to the very
  // file that is read.
  out->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // A non-regular file, such as a folder or FIFO, is refused like a missing one.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxRegistryFileSize) {
    ::close(fd);
    return false;
  }
  out->reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out->clear();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // The limit is checked again while reading, because the file may have grown since the fstat.
    if (static_cast<int64_t>(out->size()) + n > kMaxRegistryFileSize) {
      out->clear();  // grew while being read: not trusted
      ::close(fd);
      return false;
    }
    out->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// "name" gives ".", "/x" gives "/" and "/a/b/c" gives "/a/b".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// True when key is a strict ancestor-or-self prefix of path ("A" of "A\B").
bool IsSubKeyOf(std::string_view path, std::string_view key) {
  // path "A\B" is under key "A", but "A" is not under "A", and "AB" is not under "A" because the
  // next character must be a backslash. The prefix is compared with SameRegistryName, so its
  // name-matching rules apply.
  return path.size() > key.size() && path[key.size()] == '\\' &&
         SameRegistryName(path.substr(0, key.size()), key);
}

// Holds an exclusive flock on a lock file for its lifetime.
class WriteLock {
 public:
  explicit WriteLock(const std::string& lock_path) {
    // flock blocks until other writers let go and is retried on EINTR. Any other failure closes
    // the file, so held() is false.
    fd_ = OpenFile(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

// A non-empty QV_REGISTRY_FILE replaces the default path; an empty value is ignored.
Registry::Registry() {
  const char* override_path = std::getenv("QV_REGISTRY_FILE");
  path_ = (override_path != nullptr && override_path[0] != '\0') ? override_path : DefaultPath();
}

Registry::Registry(std::string path) : path_(std::move(path)) {}

std::string Registry::DefaultPath() { return ConfigHome() + "/quillvane/registry"; }

// Every read loads the file again, so it sees other writers' changes. A missing, unreadable or
// oversized file gives an empty image.
RegistryImage Registry::Load() const {
  std::string text;
  if (!ReadRegistryFile(path_, &text)) return RegistryImage();
  return ParseRegistry(text);
}

// A missing value and a non-string value both give "", just as a stored empty string does;
// FindString tells these cases apart.
std::string Registry::ReadString(std::string_view key, std::string_view name) const {
  return FindString(key, name).value_or(std::string());
}

std::optional<std::string> Registry::FindString(std::string_view key,
                                                std::string_view name) const {
  RegistryImage image = Load();
  const RegistryKey* k = image.FindKey(NormalizeKeyPath(key));
  const RegistryValue* v = k != nullptr ? k->FindValue(name) : nullptr;
  // The type must match exactly; an integer value is not turned into a string.
  if (v == nullptr || v->type != ValueType::kString) return std::nullopt;
  return v->bytes;
}

int64_t Registry::ReadInteger(std::string_view key, std::string_view name) const {
  // The -1 default cannot be told from a stored -1; FindInteger can.
  return FindInteger(key, name).value_or(-1);
}

std::optional<int64_t> Registry::FindInteger(std::string_view key, std::string_view name) const {
  RegistryImage image = Load();
  const RegistryKey* k = image.FindKey(NormalizeKeyPath(key));
  const RegistryValue* v = k != nullptr ? k->FindValue(name) : nullptr;
  if (v == nullptr || v->type != ValueType::kInteger) return std::nullopt;
  return v->number;
}

std::optional<std::string> Registry::ReadBinary(std::string_view key,
                                                std::string_view name) const {
  RegistryImage image = Load();
  const RegistryKey* k = image.FindKey(NormalizeKeyPath(key));
  const RegistryValue* v = k != nullptr ? k->FindValue(name) : nullptr;
  if (v == nullptr || v->type != ValueType::kBinary) return std::nullopt;
  return v->bytes;
}

std::optional<ValueType> Registry::TypeOf(std::string_view key, std::string_view name) const {
  RegistryImage image = Load();
  const RegistryKey* k = image.FindKey(NormalizeKeyPath(key));
  const RegistryValue* v = k != nullptr ? k->FindValue(name) : nullptr;
  if (v == nullptr) return std::nullopt;
  return v->type;
}

bool Registry::ValueExists(std::string_view key, std::string_view name) const {
  return TypeOf(key, name).has_value();
}

// A key also exists when only its subkeys are stored: a file holding only "A\B" makes
// KeyExists("A") true. An empty normalized path is false.
bool Registry::KeyExists(std::string_view key) const {
  std::string path = NormalizeKeyPath(key);
  if (path.empty()) return false;
  RegistryImage image = Load();
  for (const RegistryKey& k : image.keys) {
    if (SameRegistryName(k.path, path) || IsSubKeyOf(k.path, path)) return true;
  }
  return false;
}

std::vector<std::string> Registry::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  RegistryImage image = Load();
  if (const RegistryKey* k = image.FindKey(NormalizeKeyPath(key))) {
    for (const RegistryValue& v : k->values) names.push_back(v.name);
  }
  return names;
}

// An empty path lists the top-level names. For each key below path, its first name after path is
// taken, so "A\B\C" under "A" gives "B". Names are deduplicated with SameRegistryName, keeping the
// first spelling.
std::vector<std::string> Registry::SubKeyNames(std::string_view key) const {
  std::string path = NormalizeKeyPath(key);
  std::vector<std::string> names;
  RegistryImage image = Load();
  for (const RegistryKey& k : image.keys) {
    std::string_view rest;
    if (path.empty()) {
      rest = k.path;
    } else if (IsSubKeyOf(k.path, path)) {
      rest = std::string_view(k.path).substr(path.size() + 1);
    } else {
      continue;
    }
    std::string child(rest.substr(0, rest.find('\\')));
    bool seen = false;
    for (const std::string& n : names) seen = seen || SameRegistryName(n, child);
    if (!seen) names.push_back(child);
  }
  return names;
}

bool Registry::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  std::string path = NormalizeKeyPath(key);
  // An empty normalized path is refused before the lock is taken or the file touched.
  if (path.empty()) return false;
  return Update([&](RegistryImage* image) {
    RegistryValue v;
    v.name = std::string(name);
    v.type = ValueType::kString;
    v.bytes = std::string(value);
    // FindOrAddKey creates the key when needed; SetValue then stores v under its name.
    image->FindOrAddKey(path).SetValue(std::move(v));
    return true;
  });
}

bool Registry::WriteInteger(std::string_view key, std::string_view name, int64_t value) {
  std::string path = NormalizeKeyPath(key);
  if (path.empty()) return false;
  return Update([&](RegistryImage* image) {
    RegistryValue v;
    v.name = std::string(name);
    v.type = ValueType::kInteger;
    v.number = value;
    image->FindOrAddKey(path).SetValue(std::move(v));
    return true;
  });
}

bool Registry::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
  std::string path = NormalizeKeyPath(key);
  if (path.empty()) return false;
  return Update([&](RegistryImage* image) {
    RegistryValue v;
    v.name = std::string(name);
    v.type = ValueType::kBinary;
    v.bytes = std::string(bytes);
    image->FindOrAddKey(path).SetValue(std::move(v));
    return true;
  });
}

bool Registry::CreateKey(std::string_view key) {
  std::string path = NormalizeKeyPath(key);
  if (path.empty()) return false;
  return Update([&](RegistryImage* image) {
    // An existing key makes the change report false, so nothing is written, and Update still
    // returns true.
    if (image->FindKey(path) != nullptr) return false;
    image->FindOrAddKey(path);
    return true;
  });
}

// An empty path is passed on here; whether it matches is left to FindKey.
bool Registry::DeleteValue(std::string_view key, std::string_view name) {
  std::string path = NormalizeKeyPath(key);
  return Update([&](RegistryImage* image) {
    RegistryKey* k = image->FindKey(path);
    return k != nullptr && k->RemoveValue(name);
  });
}

bool Registry::DeleteKey(std::string_view key) {
  std::string path = NormalizeKeyPath(key);
  if (path.empty()) return false;
  return Update([&](RegistryImage* image) {
    size_t before = image->keys.size();
    // Removes the key together with every key below it, using the same matching as KeyExists.
    std::erase_if(image->keys, [&](const RegistryKey& k) {
      return SameRegistryName(k.path, path) || IsSubKeyOf(k.path, path);
    });
    return image->keys.size() != before;
  });
}

// The steps run in this order: make the folder (0700), take the lock, read, change, then save. The
// read happens under the lock, so writers in other processes do their read-change-save one at a
// time and no update is lost.
bool Registry::Update(const std::function<bool(RegistryImage*)>& change) {
  if (path_.empty()) return false;
  if (!MakeFolders(FolderOf(path_), 0700)) return false;
  WriteLock lock(path_ + ".lock");
  if (!lock.held()) return false;

  std::string text;
  int damaged = 0;
  RegistryImage image;
  // ParseRegistry counts in damaged whatever part of the text it could not read.
  if (ReadRegistryFile(path_, &text)) {
    image = ParseRegistry(text, &damaged);
  } else {
    struct stat st;
    // A file that exists but cannot be read is kept aside, never silently lost.
    if (::stat(path_.c_str(), &st) == 0) damaged = 1;
  }
  // A change that reports false leaves the file, and any damage in it, untouched.
  if (!change(&image)) return true;  // nothing to change: the file stays as it is

  // The old bytes are saved as path.damaged before the new image replaces them. Text that was read
  // is copied there; a file that could not be read is renamed there.
  if (damaged > 0) {
    // Keep what could not be read so the user can still recover it by hand.
    if (!text.empty()) {
      ReplaceFileAtomically(path_ + ".damaged", text).IgnoreError();  // best effort
    } else {
      RenameFile(path_, path_ + ".damaged");
    }
  }
  // The whole image is serialized again, and the call succeeds only when this write succeeds.
  return ReplaceFileAtomically(path_, SerializeRegistry(image)).ok();
}

}  // namespace core::platform
