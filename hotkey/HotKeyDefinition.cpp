#include "hotkey/HotKeyDefinition.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "hotkey/HotKeyFile.h"
#include "hotkey/HotKeyText.h"

namespace hotkey {
namespace {

bool Present(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;  // whatever it is: reading it says more
}

// Length of the UTF-8 sequence at i, 0 when it is not one (overlong,
// surrogate, beyond U+10FFFF, cut short).
std::size_t SequenceAt(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length;
  std::uint32_t code;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return length;
}

// Makes the folders of a path that are missing, as mkdir -p would.
void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0777);
    if (slash == std::string::npos) return;
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Why a file cannot be written where the write only said no.
std::string ReasonFor(const std::string& path, int error) {
  // The first missing or unusable folder on the way says more than ENOENT.
  if (error == ENOENT || error == ENOTDIR) {
    std::string folder = FolderOf(path);
    struct stat info;
    while (::stat(folder.c_str(), &info) != 0 && folder != "/") folder = FolderOf(folder);
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  }
  return error ? std::strerror(error) : "it cannot be created";
}

}  // namespace

std::string DecodeHotKeyBytes(const std::string& bytes, bool* latin1) {
  bool utf8 = true;
  for (std::size_t i = 0; i < bytes.size() && utf8;) {
    const std::size_t length = SequenceAt(bytes, i);
    utf8 = length != 0;
    i += length;
  }
  if (latin1) *latin1 = !utf8;
  if (utf8) return bytes;
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

std::string EncodeHotKeyText(const std::string& text, bool latin1) {
  if (!latin1) return text;
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes += text[i++];
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      i += 2;
    } else {
      return text;  // a character beyond one byte: the whole text as UTF-8
    }
  }
  return bytes;
}

HotKeyDefinition::HotKeyDefinition(HotKeyFileLocation location, std::function<bool(const std::string&)> exists)
    : location_(std::move(location)), exists_(exists ? std::move(exists) : Present) {}

bool HotKeyDefinition::Read() {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto line = ReadHotKeyFile(location_.StartFile(exists_));
  readDone_ = true;
  if (!line.exists) return false;
  code_ = ParseHotKeyText(line.text);
  text_ = DecodeHotKeyBytes(line.text, &latin1_);
  stored_ = text_;
  fileRead_ = true;
  return true;
}

void HotKeyDefinition::SetCurrentText(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = text;
  currentKnown_ = true;
}

bool HotKeyDefinition::NeedsSaving(const std::string& text) const {
  if (fileRead_ && text == stored_) return false;
  // After a start that never showed the stored text, an empty box is no
  // reason to throw the user's definition away.
  if (!readDone_ && text.empty() && Present(location_.UserFile())) return false;
  return true;
}

HotKeyDefinition::SaveResult HotKeyDefinition::Save(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  return SaveLocked(text);
}

HotKeyDefinition::SaveResult HotKeyDefinition::SaveLocked(const std::string& text) {
  SaveResult result;
  result.file = location_.UserFile();
  // Unedited: the file stays byte for byte as it is, whatever it held beyond the text.
  if (!NeedsSaving(text)) return result;
  result.needed = true;
  result.edited = text != (fileRead_ ? stored_ : text_);
  if (location_.CreatesFolder()) MakeFolders(FolderOf(result.file));
  try {
    errno = 0;
    result.saved = WriteHotKeyFile(result.file, EncodeHotKeyText(text, latin1_));
    if (!result.saved) result.reason = ReasonFor(result.file, errno);
  } catch (const std::exception& failure) {
    result.reason = failure.what();  // a write that failed half way: disk full, I/O error
  }
  if (result.saved) {
    stored_ = text;
    fileRead_ = true;
    hasFailed_ = false;
  } else {
    result.repeated = hasFailed_ && failed_ == text;
    failed_ = text;
    hasFailed_ = true;
  }
  return result;
}

void HotKeyDefinition::SaveLastText() {
  // Never waits on a lock a stopped thread may hold: nothing saved then.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !currentKnown_) return;
  SaveLocked(current_);
}

}  // namespace hotkey
