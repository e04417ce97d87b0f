/*
 * Keeps stamp sets, reads and writes them as JSON, and works out which stamps a text uses and how
 * large the stamped block is. File bytes are decoded to text, parsed and turned into sets, and
 * mergeFontSets moves the new ones into the owning list. Typed grid rows become stamps through
 * stampsFromGrid. calcStampUsage writes its counts into the set's own stamps, so each run replaces
 * the last, and placeLetterStampFrame draws a block of a given size. The JSON readers fill local
 * values and assign them last, so a failure leaves the target as it was.
 */
#include "maker/letter_stamp.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/display_state.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/pointer_state.h"
#include "shell/selection.h"
#include "shell/undo.h"

namespace quillon {

namespace {

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error(what); }

std::string quoted(const QString &text) { return "\"" + text.toStdString() + "\""; }

// The member `key` of `object` as a text; `what` names the object in the message.
QString requiredText(const TJson &object, const char *key, const std::string &what) {
  const auto it = object.find(key);
  if (it == object.end()) fail(what + " has no \"" + key + "\"");
  const TJsonRead<std::string_view> text = readJsonText(*it);
  if (!text) fail(what + ": \"" + key + "\" is not a text");
  return QString::fromUtf8(text.Value.data(), static_cast<qsizetype>(text.Value.size()));
}

const TJson &requiredNumber(const TJson &object, const char *key, const std::string &what) {
  const auto it = object.find(key);
  if (it == object.end()) fail(what + " has no \"" + key + "\"");
  if (!it->is_number()) fail(what + ": \"" + key + "\" is not a number");
  return *it;
}

// A whole file's text after its byte-order mark, as UTF-8.
std::string fileText(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return bytes.mid(3).toStdString();
  const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
  if (le || be) {
    QStringDecoder decode(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString text = decode(bytes.mid(2));
    return text.toStdString();
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder converts only when its result is assigned to a string, so this line must come
  // before hasError. Stateless makes a sequence cut off at the end of the bytes count as an error
  // too: a lone 0xE9 fails here and is read as Latin-1 below.
  const QString decoded = utf8(bytes);
  if (!utf8.hasError()) return decoded.toStdString();
  return QString::fromLatin1(bytes).toStdString();
}

// The first character of a text: one UTF-16 unit, or two for a surrogate pair.
QString firstCharacter(const QString &text) {
  if (text.isEmpty()) return text;
  // A high surrogate without its partner counts as one character, so a text that is not empty
  // gives at least one unit and a loop stepping by the result's size moves on.
  const qsizetype n = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
  return text.left(n);
}

QString twoDecimals(double value) { return QString::fromStdString(formatFixed(value, 2)); }

}  // namespace

// ---- Stamps and sets ----

void TLetterStamp::parseJson(const TJson &object) {
  const std::string what = "The stamp";
  // The letter is read first so that later messages can name the stamp. With the prefix the set
  // adds, a message reads: The font set "Caps": The stamp "A": "w" is out of range.
  const QString letter = requiredText(object, "lt", what);
  const std::string named = what + " " + quoted(letter);
  const TJsonRead<float> width = readJsonFloat(requiredNumber(object, "w", named), TNonFinite::Refuse);
  if (!width) fail(named + ": \"w\" is out of range");
  const TJsonRead<int> quantity = readJsonInt(requiredNumber(object, "q", named));
  if (!quantity) fail(named + ": \"q\" is not a whole number");
  FLetter = letter;
  FWidth = width.Value;
  FQuantity = quantity.Value;
}

TJson TLetterStamp::toJson() const {
  TJson o = TJson::object();
  o["lt"] = FLetter.toStdString();
  o["w"] = static_cast<double>(FWidth);
  o["q"] = FQuantity;
  return o;
}

// The result points into the vector, so adding or removing stamps can invalidate it. When a letter
// occurs twice, the later stamp is not found and keeps a used count of 0.
TLetterStamp *TLS_FontSet::findLetterStamp(const QString &letter) {
  for (TLetterStamp &s : FLetterStamps)
    if (s.FLetter == letter) return &s;
  return nullptr;
}

TLetterStamp *TLS_FontSet::addCount(const QString &letter) {
  TLetterStamp *s = findLetterStamp(letter);
  if (s) ++s->FUsedCount;
  return s;
}

void TLS_FontSet::clearUsedCount() {
  for (TLetterStamp &s : FLetterStamps) s.FUsedCount = 0;
}

void TLS_FontSet::parseJson(const TJson &object) {
  const QString name = requiredText(object, "name", "A font set");
  const std::string what = "The font set " + quoted(name);
  QString face = QStringLiteral("Arial");
  if (object.contains("font_face")) face = requiredText(object, "font_face", what);
  std::vector<TLetterStamp> stamps;
  const auto list = object.find("stamps");
  if (list != object.end() && list->is_array())
    for (const TJson &element : *list) {
      // An element that is not an object is passed over, but an object that does not read as a
      // stamp fails the whole set. Repeated letters are kept here, unlike in stampsFromGrid.
      if (!element.is_object()) continue;
      TLetterStamp stamp;
      try {
        stamp.parseJson(element);
      } catch (const std::runtime_error &e) {
        fail(what + ": " + e.what());
      }
      stamps.push_back(stamp);
    }
  FName = name;
  FFontFace = face;
  FLetterStamps = std::move(stamps);
}

TJson TLS_FontSet::toJson() const {
  TJson o = TJson::object();
  o["name"] = FName.toStdString();
  o["font_face"] = FFontFace.toStdString();
  TJson stamps = TJson::array();
  for (const TLetterStamp &s : FLetterStamps) stamps.push_back(s.toJson());
  o["stamps"] = std::move(stamps);
  return o;
}

// An index out of range gives null, so the -1 that indexOf returns for an unknown set may be
// passed in.
TLS_FontSet *TLS_FontSets::at(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return FItems[static_cast<std::size_t>(index)].get();
}

int TLS_FontSets::indexOf(const TLS_FontSet *set) const {
  for (int i = 0; i < count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == set) return i;
  return -1;
}

TLS_FontSet *TLS_FontSets::append(std::unique_ptr<TLS_FontSet> set) {
  FItems.push_back(std::move(set));
  return FItems.back().get();
}

void TLS_FontSets::removeAt(int index) {
  if (index >= 0 && index < count()) FItems.erase(FItems.begin() + index);
}

TLS_FontSet *TLS_FontSets::findFontSetByName(const QString &name) const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->FName == name) return it->get();
  return nullptr;
}

// ---- The file ----

std::optional<TLetterStampFile> parseLetterStampFile(const QByteArray &bytes) {
  TJson root;
  // Only the parsing is inside this try: text that is not JSON gives an empty result, whereas a
  // bad member in well-formed JSON reaches the caller as an exception.
  try {
    root = parseJsonText(fileText(bytes));
  } catch (const std::runtime_error &) {
    return std::nullopt;  // not JSON: nothing to read
  }
  if (!root.is_object()) return std::nullopt;
  TLetterStampFile file;
  const auto number = [&](const char *key, double fallback) {
    const auto it = root.find(key);
    // The fallback is for a missing member only; one that is present but not a finite number
    // throws.
    if (it == root.end()) return fallback;
    const TJsonRead<double> v = readJsonNumber(*it);
    if (!v || !std::isfinite(v.Value)) fail(std::string("\"") + key + "\" is not a number");
    return v.Value;
  };
  file.LetterHeight = number("letter_height", 7.0);
  file.Gap = number("gap", 0.0);
  const auto sets = root.find("font_sets");
  if (sets == root.end() || !sets->is_array()) return file;
  for (const TJson &element : *sets) {
    if (!element.is_object()) continue;
    auto set = std::make_unique<TLS_FontSet>();
    set->parseJson(element);
    file.Sets.push_back(std::move(set));
  }
  return file;
}

std::optional<TLetterStampFile> readLetterStampFile(const QString &path) {
  if (!QFile::exists(path)) return std::nullopt;
  return parseLetterStampFile(readWholeFile(path));
}

QByteArray letterStampFileBytes(double letterHeight, double gap, const TLS_FontSets &sets) {
  TJson root = TJson::object();
  root["letter_height"] = letterHeight;
  root["gap"] = gap;
  TJson list = TJson::array();
  for (int i = 0; i < sets.count(); ++i) list.push_back(sets.at(i)->toJson());
  root["font_sets"] = std::move(list);
  const std::string text = writeJsonText(root);
  // With this mark in front, fileText takes its first branch when the bytes are read back and does
  // not have to work out the encoding.
  QByteArray bytes("\xEF\xBB\xBF");
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  bytes.append("\r\n");
  return bytes;
}

void saveLetterStampFile(const QString &path, double letterHeight, double gap, const TLS_FontSets &sets) {
  writeFileAtomically(path, letterStampFileBytes(letterHeight, gap, sets));
}

std::vector<TLS_FontSet *> mergeFontSets(TLS_FontSets &sets, std::vector<std::unique_ptr<TLS_FontSet>> read) {
  std::vector<TLS_FontSet *> added;
  // The look-up also sees sets appended earlier in this loop, so repeats within `read` are dropped
  // too: with "A" in the list, reading "A", "B", "B" appends only the first "B". Sets that are not
  // moved are destroyed with `read`.
  for (std::unique_ptr<TLS_FontSet> &set : read)
    if (!sets.findFontSetByName(set->FName)) added.push_back(sets.append(std::move(set)));
  return added;
}

// ---- The grid ----

QStringList defaultStampLetters() {
  QStringList letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters << QString(QChar(c));
  for (char c = 'a'; c <= 'z'; ++c) letters << QString(QChar(c));
  for (char c = '0'; c <= '9'; ++c) letters << QString(QChar(c));
  // The 32 printable ASCII punctuation characters; the grave accent shares the tilde's key.
  for (const char c : std::string_view("~`!@#$%^&*()-+_=[]{}\\|:;'\",./<>?")) letters << QString(QChar(c));
  // The list holds the word for the space stamp; stampsFromGrid turns it back into the blank that
  // a stamp stores.
  letters << QString::fromLatin1(kSpaceStampText);
  return letters;
}

QString stampGridLetter(const TLetterStamp &stamp) {
  return stamp.FLetter == QStringLiteral(" ") ? QString::fromLatin1(kSpaceStampText) : stamp.FLetter;
}

QString stampGridWidth(float width) { return QString::fromStdString(floatToTextNoDotZero(width)); }

std::vector<TLetterStamp> stampsFromGrid(const std::vector<TStampGridRow> &rows) {
  std::vector<TLetterStamp> stamps;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TStampGridRow &row = rows[i];
    if (row.Letter.isEmpty()) continue;
    const QString letter = row.Letter == QLatin1String(kSpaceStampText) ? QStringLiteral(" ") : firstCharacter(row.Letter);
    // Rows skipped for an empty letter still count in i, so the number in a message is the row's
    // place in the grid, starting at 1.
    const std::string where = "Row " + std::to_string(i + 1) + " (" + quoted(row.Letter) + ")";
    const std::optional<int> quantity = parseInt32(row.Quantity.toStdString());
    if (!quantity || *quantity < 0)
      throw std::invalid_argument(where + ": the quantity " + quoted(row.Quantity) + " is not a whole number of 0 or more");
    const std::optional<double> width = parseDouble(row.Width.toStdString());
    // The comparisons alone would let NaN through, hence isfinite. The upper limit is tested
    // before the cast because the stamp holds a float, which has a smaller range than the double.
    if (!width || !std::isfinite(*width) || *width < 0.0 || *width > std::numeric_limits<float>::max())
      throw std::invalid_argument(where + ": the width " + quoted(row.Width) + " is not a decimal number of 0 or more");
    // A repeated letter is dropped only after its numbers were checked, so a bad quantity or width
    // throws even in a row that would be ignored.
    if (std::any_of(stamps.begin(), stamps.end(), [&](const TLetterStamp &s) { return s.FLetter == letter; })) continue;
    TLetterStamp stamp;
    stamp.FLetter = letter;
    stamp.FQuantity = *quantity;
    stamp.FWidth = static_cast<float>(*width);
    stamps.push_back(stamp);
  }
  return stamps;
}

// ---- Counting ----

TStampUsage calcStampUsage(TLS_FontSet &set, const QString &text, double letterHeight, double gap) {
  TStampUsage usage;
  set.clearUsedCount();
  // "A" followed by a line feed splits into "A" and an empty part, which is removed, leaving one
  // line. An empty text also splits into one empty part, but without a line feed that test does
  // not remove it, so the list is cleared separately.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty() && text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  if (text.isEmpty()) lines.clear();
  float maxWidth = 0.0f;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    usage.Report << QStringLiteral("<LINE #%1>").arg(i + 1);
    usage.Report << QStringLiteral("# of letters=%1").arg(line.size());
    float width = 0.0f;
    bool stamped = false;
    for (qsizetype k = 0; k < line.size();) {
      // Two units are taken so that firstCharacter can see a whole surrogate pair; k then advances
      // by one or two.
      const QString ch = firstCharacter(line.mid(k, 2));
      k += ch.size();
      if (const TLetterStamp *s = set.addCount(ch)) {
        width += s->FWidth;
        stamped = true;
      } else {
        usage.Report << QStringLiteral("Letter ") + ch + QStringLiteral(" is not registered.");
      }
    }
    usage.Report << QStringLiteral("Total: ") + twoDecimals(width) + QStringLiteral("mm");
    usage.Report << QString();
    // The flag decides rather than width > 0, because a registered stamp may have width 0. Lines
    // without a stamp, such as blank ones, are reported but add nothing to the height.
    if (stamped) {
      ++usage.StampedLines;
      maxWidth = std::max(maxWidth, width);
    }
  }
  usage.Width = maxWidth;
  const int n = usage.StampedLines;
  // Three stamped lines of height 7 with a gap of 2 give 21 + 4 = 25. Without the test, no lines
  // would give minus one gap.
  usage.Height = n > 0 ? letterHeight * n + (n - 1) * gap : 0.0;
  usage.Report << QString(33, QLatin1Char('-'));
  usage.Report << QStringLiteral("Size: ") + twoDecimals(usage.Width) + QStringLiteral("mm x ") +
                      twoDecimals(usage.Height) + QStringLiteral("mm");
  for (const TLetterStamp &s : set.FLetterStamps) {
    if (s.FUsedCount <= 0) continue;
    QString line = QStringLiteral("[") + stampGridLetter(s) + QStringLiteral("]=") + QString::number(s.FUsedCount);
    // The shortage is shown as a negative number: owning 5 and needing 8 appends (-3).
    if (s.FQuantity < s.FUsedCount) line += QStringLiteral(" (%1)").arg(s.FQuantity - s.FUsedCount);
    usage.Report << line;
  }
  return usage;
}

// ---- The frame ----

std::vector<TQN_Path *> placeLetterStampFrame(TEditor &editor, TPointF corner, float w, float h) {
  std::vector<TQN_Path *> lines;
  // This test comes before the deselect, so a refused size leaves the selection as it was. The 0 x
  // 0 that calcStampUsage gives without a stamped line is refused here.
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0.0f && h > 0.0f)) return lines;
  // This has to run before the lines are added, because they arrive already selected and a later
  // call would deselect them as well.
  actDeselectAllExecute(editor);
  TShapeList &list = editor.doc().PathList();
  const int group = list.getNextID();
  const TPointF B = corner;
  const TPointF corners[] = {B, B + TPointF(w, 0.0f), B + TPointF(w, h), B + TPointF(0.0f, h)};
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<TQN_Path> line(newShapeWithCurrentPen(editor));
    // The remainder closes the rectangle: for i = 3 the line runs from the last corner back to the
    // first.
    line->drawLinePath(corners[i], corners[(i + 1) % 4]);
    line->FSelected = true;
    line->FGroupID = group;
    lines.push_back(editor.addShape(std::move(line), editor.activeLayer()));
  }
  // The frame follows the pointer until the next click drops it.
  editor.pointer().FIsShapeDragging = true;
  editor.pointer().FDragSnapValid = false;
  editor.display().FShow_intersections = true;
  commandFinished(editor);
  editor.ui().refreshCanvas();
  return lines;
}

}  // namespace quillon
