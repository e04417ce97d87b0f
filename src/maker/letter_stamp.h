#pragma once
// Letter stamps: the user's stamp sets (font sets), the count of stamps a text of several
// lines needs with the width of each line and the size of the stamped block, the font-set
// file (".qnls") and the frame of the block put into the drawing. Lengths are millimetres.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "platform/json_fwd.h"

namespace quillon {

class TEditor;
class TQN_Path;

// One kind of stamp: the character it makes (a blank is the space stamp), its width and how
// many of it the user owns. FUsedCount is what the last count needed; it is never stored.
struct TLetterStamp {
  QString FLetter;
  float FWidth = 5.0f;
  int FQuantity = 5;
  int FUsedCount = 0;

  // Reads "lt", "w" and "q"; throws std::runtime_error when one is missing or of the wrong
  // kind (the stamp is then left as it was).
  void parseJson(const TJson &object);
  // {"lt": letter, "w": width, "q": quantity}.
  TJson toJson() const;
};

// One stamp set.
class TLS_FontSet {
 public:
  std::vector<TLetterStamp> FLetterStamps;
  QString FName;
  QString FFontFace = QStringLiteral("Arial");  // a screen font that looks like the stamps

  // The first stamp whose letter is exactly `letter` (case-sensitive), or null.
  TLetterStamp *findLetterStamp(const QString &letter);
  // That stamp after adding 1 to its used count, or null.
  TLetterStamp *addCount(const QString &letter);
  void clearUsedCount();
  void clearStamps() { FLetterStamps.clear(); }

  // Reads "name", "font_face" (missing: "Arial") and "stamps" (not an array: none;
  // elements that are not objects are skipped). Throws std::runtime_error naming the fault;
  // the set is then left as it was.
  void parseJson(const TJson &object);
  // {"name", "font_face", "stamps": [...]}.
  TJson toJson() const;
};

// The sets in list order; each set keeps its address while it is in the list.
class TLS_FontSets {
 public:
  int count() const { return static_cast<int>(FItems.size()); }
  TLS_FontSet *at(int index) const;
  // The list position of the set, or -1.
  int indexOf(const TLS_FontSet *set) const;
  TLS_FontSet *append(std::unique_ptr<TLS_FontSet> set);
  void removeAt(int index);
  void clearAll() { FItems.clear(); }
  // The last set whose name is exactly `name`, or null.
  TLS_FontSet *findFontSetByName(const QString &name) const;

 private:
  std::vector<std::unique_ptr<TLS_FontSet>> FItems;
};

// ---- The font-set file ----

// The file of the user's sets in the data folder.
inline constexpr char kLetterStampFileName[] = "scrt_fontsets.qnls";

// What a font-set file holds.
struct TLetterStampFile {
  double LetterHeight = 7.0;
  double Gap = 0.0;
  std::vector<std::unique_ptr<TLS_FontSet>> Sets;  // in file order, repeated names included
};

// Reads a font-set file's bytes: a leading byte-order mark selects UTF-8 or UTF-16 (either
// order); text without one is UTF-8 when it is valid UTF-8, else Latin-1. Empty when the
// text is not a JSON object. Throws std::runtime_error naming the set or stamp that does not
// read; nothing of the file is then kept.
std::optional<TLetterStampFile> parseLetterStampFile(const QByteArray &bytes);
// The same for a file; empty also when the file does not exist. Throws std::runtime_error
// when it cannot be read or does not read.
std::optional<TLetterStampFile> readLetterStampFile(const QString &path);

// The file's bytes: byte-order mark, one compact JSON line {"letter_height", "gap",
// "font_sets"} with widths widened from single precision (3.2 -> 3.20000004768372), CR LF.
QByteArray letterStampFileBytes(double letterHeight, double gap, const TLS_FontSets &sets);
// Writes them through a temporary file renamed over `path`; throws std::runtime_error.
void saveLetterStampFile(const QString &path, double letterHeight, double gap, const TLS_FontSets &sets);

// Appends, in order, each read set whose name no set of `sets` has yet (so of sets that
// share a name the first one stays); returns the sets appended.
std::vector<TLS_FontSet *> mergeFontSets(TLS_FontSets &sets, std::vector<std::unique_ptr<TLS_FontSet>> read);

// ---- The stamp grid of the edit page ----

// The text the grid shows for the space stamp.
inline constexpr char kSpaceStampText[] = "SPACE";

// The letters of a new set: "A" to "Z", "a" to "z", "0" to "9", 32 punctuation characters
// and "SPACE": 95 rows.
QStringList defaultStampLetters();

// One grid row as typed.
struct TStampGridRow {
  QString Letter;
  QString Quantity;
  QString Width;
};

// The grid text of a stamp's letter ("SPACE" for the blank) and width (widened, up to 15
// significant digits without a trailing ".0": 3 -> "3", 3.2 -> "3.20000004768372").
QString stampGridLetter(const TLetterStamp &stamp);
QString stampGridWidth(float width);

// The stamps of the grid rows, in order: rows with an empty letter are skipped; a letter is
// cut to its first character ("SPACE" is the blank); a later row of a letter already read
// is ignored. Throws std::invalid_argument naming the row when a quantity is not a whole
// number of at least 0 or a width not a decimal number of at least 0.
std::vector<TLetterStamp> stampsFromGrid(const std::vector<TStampGridRow> &rows);

// ---- Counting ----

// The report of a count and the block it gives.
struct TStampUsage {
  QStringList Report;      // the report's lines
  float Width = 0.0f;      // the widest stamped line
  double Height = 0.0;     // letter height x lines + gaps between them
  int StampedLines = 0;    // lines holding at least one character of the set
};

// Counts the stamps `text` needs in `set` (used counts are set on the set's stamps) and
// reports per line the letters, the unregistered characters and the line's width, then
// the block size and the stamps used with their shortage. Lines are split at line feeds
// (a carriage return before one is dropped; a final line feed starts no line). Without a
// stamped line the size is 0 x 0.
TStampUsage calcStampUsage(TLS_FontSet &set, const QString &text, double letterHeight, double gap);

// ---- The frame ----

// Puts a w x h rectangle of four LINE shapes into the drawing with its top-left corner at
// `corner`: the current pen, one new group, selected (everything else deselected), on the
// active layer; the frame then follows the pointer until the next click. One undo step.
// Returns the four lines; nothing is added when w or h is not a positive finite number.
std::vector<TQN_Path *> placeLetterStampFrame(TEditor &editor, TPointF corner, float w, float h);

}  // namespace quillon
