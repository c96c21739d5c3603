#include "lookup/ServiceChoice.h"

namespace lookup {
namespace {

// Written as they have always read, "Spain" and lower-case "italian" included.
constexpr DirectionLabels kLabels[5] = {
    {"English to german", "German to English"}, {"French to german", "German to French"},
    {"Spain to german", "German to Spain"},     {"Italian to german", "German to italian"},
    {"Chinese to german", "German to Chinese"},
};

}  // namespace

const DirectionLabels* DirectionLabelsFor(int languagePair) {
  return languagePair >= 0 && languagePair < 5 ? &kLabels[languagePair] : nullptr;
}

}  // namespace lookup
