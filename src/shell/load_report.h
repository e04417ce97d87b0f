#pragma once
// What the reading of the last opened document repaired or left out, which the canvas
// tells until the document is next marked unchanged.
#include <QString>
#include <QStringList>

#include <utility>

namespace quillon {

class TLoadReport {
 public:
  // The number of duplicate shapes the open deleted.
  int duplicatesRemoved() const { return FDuplicatesRemoved; }
  // The kind names of the shapes of unknown kinds the open kept, one per shape.
  const QStringList &unknownKinds() const { return FUnknownKinds; }
  // The shapes the open left out as beyond single precision, named by kind and ID.
  const QStringList &shapesOutOfRange() const { return FShapesOutOfRange; }

  // Set by the open of a document.
  void record(int duplicatesRemoved, QStringList unknownKinds, QStringList shapesOutOfRange) {
    FDuplicatesRemoved = duplicatesRemoved;
    FUnknownKinds = std::move(unknownKinds);
    FShapesOutOfRange = std::move(shapesOutOfRange);
  }
  void clear() { record(0, {}, {}); }

 private:
  int FDuplicatesRemoved = 0;
  QStringList FUnknownKinds;
  QStringList FShapesOutOfRange;
};

}  // namespace quillon
