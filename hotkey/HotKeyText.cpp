#include "hotkey/HotKeyText.h"

#include <array>
#include <vector>

namespace hotkey {
namespace {

// Names of the key codes on an English (US) layout, as the desktop the
// format comes from reports them. Several codes share a name; lookups by
// name take the first, so 17 is "Ctrl" and 123 is "F12".
const std::array<const char*, 256>& KeyNames() {
  static const std::array<const char*, 256> names = [] {
    std::array<const char*, 256> n{};
    n[8] = "Backspace";
    n[9] = "Tab";
    n[12] = "Num 5";  // Clear: the keypad 5 with Num Lock off
    n[13] = "Enter";
    n[16] = "Shift";
    n[17] = "Ctrl";
    n[18] = "Alt";
    n[19] = "Pause";
    n[20] = "Caps Lock";
    n[27] = "Esc";
    n[32] = "Space";
    n[33] = "Page Up";
    n[34] = "Page Down";
    n[35] = "End";
    n[36] = "Home";
    n[37] = "Left";
    n[38] = "Up";
    n[39] = "Right";
    n[40] = "Down";
    n[44] = "Prnt Scrn";
    n[45] = "Insert";
    n[46] = "Delete";
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const numpad[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                         "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
    for (int i = 0; i < 10; ++i) {
      n[48 + i] = digits[i];
      n[96 + i] = numpad[i];
    }
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                          "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) n[65 + i] = letters[i];
    n[93] = "Application";
    n[106] = "Num *";
    n[107] = "Num +";
    n[109] = "Num -";
    n[110] = "Num Del";
    n[111] = "Num /";
    static const char* const functionKeys[] = {
        "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
        "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    for (int i = 0; i < 24; ++i) n[112 + i] = functionKeys[i];
    n[144] = "Num Lock";
    n[145] = "Scroll Lock";
    n[160] = n[161] = "Shift";
    n[162] = n[163] = "Ctrl";
    n[164] = n[165] = "Alt";
    n[186] = ";";
    n[187] = "=";
    n[188] = ",";
    n[189] = "-";
    n[190] = ".";
    n[191] = "/";
    n[192] = "`";
    n[219] = "[";
    n[220] = "\\";
    n[221] = "]";
    n[222] = "'";
    n[226] = "\\";  // the extra key of 102-key boards
    return n;
  }();
  return names;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string Trim(const std::string& s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0, end = s.size();
  while (begin < end && blank(s[begin])) ++begin;
  while (end > begin && blank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Items are separated by "+", CR or LF; quotes protect separators and stay
// in the item; blanks before an item are skipped, empty items dropped.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    char quote = 0;
    for (; i < n; ++i) {
      const char c = text[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '+' || c == '\r' || c == '\n') {
        break;
      } else if (c == '\'' || c == '"') {
        quote = c;
      }
    }
    if (i > start) items.push_back(text.substr(start, i - start));
    ++i;  // past the separator, or past the end
  }
  return items;
}

struct ModifierWords {
  std::string shift, ctrl, alt, win;
};

// The layout's own names of Shift, Ctrl and Alt, and the Win word that
// follows the Alt name's spelling.
const ModifierWords& LayoutWords() {
  static const ModifierWords words = [] {
    ModifierWords w{KeyNameOf(16), KeyNameOf(17), KeyNameOf(18), "Win"};
    bool capitalsOnly = true;
    for (char c : w.alt) capitalsOnly = capitalsOnly && c >= 'A' && c <= 'Z';
    if (capitalsOnly) w.win = "WIN";
    return w;
  }();
  return words;
}

}  // namespace

std::uint32_t MakeHotKeyCode(std::uint32_t flags, std::uint32_t virtualKey) {
  std::uint32_t code = virtualKey & 0xFF;
  if (flags & kModShift) code += kCodeShift;
  if (flags & kModControl) code += kCodeCtrl;
  if (flags & kModAlt) code += kCodeAlt;
  if (flags & kModWin) code += kCodeWin;
  return code;
}

void SplitHotKeyCode(std::uint32_t code, std::uint32_t* flags, std::uint32_t* virtualKey) {
  std::uint32_t f = 0;
  if (code & kCodeWin) f |= kModWin;
  if (code & kCodeAlt) f |= kModAlt;
  if (code & kCodeCtrl) f |= kModControl;
  if (code & kCodeShift) f |= kModShift;
  if (flags) *flags = f;
  if (virtualKey) *virtualKey = code & 0xFF;
}

std::string KeyNameOf(std::uint32_t keyCode) {
  if (keyCode < 8 || keyCode > 255) return std::string();
  const char* name = KeyNames()[keyCode];
  return name ? name : "";
}

std::uint32_t FindKeyByName(const std::string& name) {
  // Codes without a key have no name, so an empty name finds nothing.
  if (name.empty()) return 0;
  for (std::uint32_t code = 8; code <= 255; ++code)
    if (EqualIgnoringCase(KeyNameOf(code), name)) return code;
  return 0;
}

std::uint32_t ParseHotKeyText(const std::string& text) {
  const std::vector<std::string> items = SplitItems(text);
  if (items.empty()) return 0;
  const ModifierWords& layout = LayoutWords();

  std::uint32_t flags = 0;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    const std::string word = Trim(items[i]);
    auto is = [&word](const char* fixed, const std::string& own) {
      return EqualIgnoringCase(word, fixed) || EqualIgnoringCase(word, own);
    };
    if (is("Shift", layout.shift))
      flags |= kModShift;
    else if (is("Ctrl", layout.ctrl))
      flags |= kModControl;
    else if (is("Alt", layout.alt))
      flags |= kModAlt;
    else if (is("Win", layout.win))
      flags |= kModWin;
    else
      return 0;
  }

  const std::string key = Trim(items.back());
  std::uint32_t keyCode = 0;
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
      keyCode = static_cast<unsigned char>(c);
    else
      keyCode = FindKeyByName(std::string(1, c));
  } else {
    // Here only the exact spelling counts as a modifier, so "ctrl" still names a key.
    for (const std::string& word : {std::string("Ctrl"), layout.ctrl, std::string("Alt"), layout.alt,
                                    std::string("Shift"), layout.shift, std::string("Win"), layout.win})
      if (key == word) return 0;
    keyCode = FindKeyByName(key);
  }
  if (keyCode == 0) return 0;
  return MakeHotKeyCode(flags, keyCode);
}

std::string HotKeyTextOf(std::uint32_t code) {
  std::uint32_t flags = 0, virtualKey = 0;
  SplitHotKeyCode(code, &flags, &virtualKey);
  const std::string key = KeyNameOf(virtualKey);
  if (key.empty()) return key;
  std::string text;
  if (flags & kModControl) text += "CTRL+";
  if (flags & kModAlt) text += "ALT+";
  if (flags & kModShift) text += "SHIFT+";
  if (flags & kModWin) text += "WIN+";
  return text + key;
}

}  // namespace hotkey
