#pragma once
// The hotkey definition as the program keeps it: read from hotkey.txt at
// start, shown for editing, written back at exit when edited. The text goes
// to and from the edit box as UTF-8; the file's bytes come back unchanged
// where they were not UTF-8 (one byte a character).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "hotkey/HotKeyFileLocation.h"

namespace hotkey {

class HotKeyDefinition {
 public:
  // exists: whether something is at a path (the start reads the first that is).
  explicit HotKeyDefinition(HotKeyFileLocation location,
                            std::function<bool(const std::string&)> exists = nullptr);

  // Reads the start's file. False when there is none. Throws
  // std::runtime_error, naming the file, when it cannot be read.
  bool Read();
  // The start got as far as reading: an empty box then means an empty text.
  bool ReadDone() const { return readDone_; }
  // The text to show (UTF-8) and the combination it names (0: none).
  const std::string& Text() const { return text_; }
  std::uint32_t Code() const { return code_; }

  // The edit box's text now (UTF-8): kept for SaveLastText.
  void SetCurrentText(const std::string& text);
  // Whether the text differs from what the file holds (an unedited text is never written).
  bool NeedsSaving(const std::string& text) const;

  struct SaveResult {
    bool needed = false;  // there was something to write
    bool edited = false;  // and the user typed it: not the text shown at start
    bool saved = false;
    bool repeated = false;  // the same text failed before: already said
    std::string file;       // where it was to go
    std::string reason;     // why it did not, in words
  };
  // Writes an edited text to the user's file, making its folder where the
  // location says so. Never throws.
  SaveResult Save(const std::string& text);
  // Saves the text last given to SetCurrentText; for an end that runs no
  // destructor (a display gone). Plain calls only, from any thread.
  void SaveLastText();

  // The file the text is written to.
  const std::string& UserFile() const { return location_.UserFile(); }

 private:
  SaveResult SaveLocked(const std::string& text);

  HotKeyFileLocation location_;
  std::function<bool(const std::string&)> exists_;
  std::mutex mutex_;  // SaveLastText may run on another thread
  bool readDone_ = false;
  bool fileRead_ = false;  // and there was a file to read
  bool latin1_ = false;    // the file's bytes were not UTF-8: written back one byte a character
  std::uint32_t code_ = 0;
  std::string text_;      // as shown at start
  std::string stored_;    // what the file holds, as shown (UTF-8)
  std::string current_;   // the box's text, as last told
  bool currentKnown_ = false;
  std::string failed_;    // the text whose saving failed last
  bool hasFailed_ = false;
};

// The bytes as UTF-8: unchanged when they are UTF-8, else one byte a character.
std::string DecodeHotKeyBytes(const std::string& bytes, bool* latin1);
// The text (UTF-8) as the file's bytes: one byte a character where the file
// was so and every character fits, UTF-8 otherwise.
std::string EncodeHotKeyText(const std::string& text, bool latin1);

}  // namespace hotkey
