#include "platform/wayland/PortalTrigger.h"

#include "platform/GlobalHotKeys.h"

namespace platform {
namespace {

// XKB's names of the keys a hotkey can name, by virtual-key code.
QString KeyName(std::uint32_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return QString(QChar(static_cast<char16_t>(vk)));
  if (vk >= 96 && vk <= 105) return QStringLiteral("KP_%1").arg(vk - 96);
  if (vk >= 112 && vk <= 135) return QStringLiteral("F%1").arg(vk - 111);
  switch (vk) {
    case 8: return QStringLiteral("BackSpace");
    case 9: return QStringLiteral("Tab");
    case 12: return QStringLiteral("KP_Begin");
    case 13: return QStringLiteral("Return");
    case 19: return QStringLiteral("Pause");
    case 20: return QStringLiteral("Caps_Lock");
    case 27: return QStringLiteral("Escape");
    case 32: return QStringLiteral("space");
    case 33: return QStringLiteral("Page_Up");
    case 34: return QStringLiteral("Page_Down");
    case 35: return QStringLiteral("End");
    case 36: return QStringLiteral("Home");
    case 37: return QStringLiteral("Left");
    case 38: return QStringLiteral("Up");
    case 39: return QStringLiteral("Right");
    case 40: return QStringLiteral("Down");
    case 44: return QStringLiteral("Print");
    case 45: return QStringLiteral("Insert");
    case 46: return QStringLiteral("Delete");
    case 93: return QStringLiteral("Menu");
    case 106: return QStringLiteral("KP_Multiply");
    case 107: return QStringLiteral("KP_Add");
    case 109: return QStringLiteral("KP_Subtract");
    case 110: return QStringLiteral("KP_Decimal");
    case 111: return QStringLiteral("KP_Divide");
    case 144: return QStringLiteral("Num_Lock");
    case 145: return QStringLiteral("Scroll_Lock");
    case 186: return QStringLiteral("semicolon");
    case 187: return QStringLiteral("equal");
    case 188: return QStringLiteral("comma");
    case 189: return QStringLiteral("minus");
    case 190: return QStringLiteral("period");
    case 191: return QStringLiteral("slash");
    case 192: return QStringLiteral("grave");
    case 219: return QStringLiteral("bracketleft");
    case 220: case 226: return QStringLiteral("backslash");
    case 221: return QStringLiteral("bracketright");
    case 222: return QStringLiteral("apostrophe");
    default: return QString();  // modifiers alone and keys without a symbol
  }
}

}  // namespace

QString PortalTrigger(std::uint32_t modifiers, std::uint32_t virtualKey) {
  const QString key = KeyName(virtualKey);
  if (key.isEmpty()) return QString();
  QString trigger;
  if (modifiers & kModControl) trigger += QStringLiteral("CTRL+");
  if (modifiers & kModAlt) trigger += QStringLiteral("ALT+");
  if (modifiers & kModShift) trigger += QStringLiteral("SHIFT+");
  if (modifiers & kModWin) trigger += QStringLiteral("LOGO+");
  return trigger + key;
}

}  // namespace platform
