#pragma once
// The captions of the two directions for each language pair.

namespace lookup {

struct DirectionLabels {
  const char* fromForeign;
  const char* toForeign;
};

// The captions for a language pair (0 to 4); nullptr for any other.
const DirectionLabels* DirectionLabelsFor(int languagePair);

}  // namespace lookup
