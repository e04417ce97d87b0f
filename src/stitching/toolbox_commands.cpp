/*
 * Turns typed prong counts into a list and back, edits the editor's iron groups and punches
 * existing holes again in place. Saving the groups is a separate call,
 * savePrickingIronGroupsAfterChange(), which none of the group functions here makes. The two
 * punching functions share one pattern: collect the holes, then rebuild each one through the
 * document's modify().
 */
#include "stitching/toolbox_commands.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/pricking_iron_file.h"
#include "shell/undo.h"
#include "model/pricking_iron.h"

namespace quillon {

namespace {

// A piece in the integer notation: optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "x" (either case). None when it is not one or does not fit
// an int.
std::optional<int> pieceToInt(const QString &piece) {
  // The sign comes before the base prefix: "-0x1F" sets `negative`, skips "0x", and 1 * 16 + 15 =
  // 31 becomes -31.
  int i = 0;
  const int n = static_cast<int>(piece.size());
  bool negative = false;
  if (i < n && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) {
    negative = piece[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < n && piece[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && piece[i] == QLatin1Char('0') && (piece[i + 1] == QLatin1Char('x') || piece[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  } else if (i < n && (piece[i] == QLatin1Char('x') || piece[i] == QLatin1Char('X'))) {
    base = 16;
    ++i;
  }
  // Nothing left after the sign and prefix, as in "", "-" or "$", is not a number.
  if (i >= n) return std::nullopt;
  long long value = 0;
  for (; i < n; ++i) {
    const char16_t c = piece[i].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // With a 32-bit int this lets 2147483648 through, one above the maximum, because "-2147483648"
    // needs it; the check after the sign is applied rejects it when positive. Stopping here also
    // keeps a long row of digits from overflowing `value`.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

TBladeCounts parseBladeCounts(const QString &text) {
  TBladeCounts result;
  std::vector<int> values;
  // Splitting an empty text would yield one empty piece and so an error, hence the test.
  if (!text.isEmpty()) {
    QString unified = text;
    unified.replace(QLatin1Char(','), QLatin1Char(' '));
    // Empty parts are kept so that doubled separators fail: "4, 2" becomes 4, two blanks and 2,
    // and the piece between the blanks is empty.
    for (const QString &piece : unified.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
      const std::optional<int> value = pieceToInt(piece);
      if (!value) {
        result.ErrorKey = QStringLiteral("bladeformaterror");
        return result;
      }
      if (*value <= 0) {
        result.ErrorKey = QStringLiteral("bladeformaterror2");
        return result;
      }
      values.push_back(*value);
    }
  }
  // Filled only after every piece has passed, so a failure leaves Counts empty. "4,2 4 1" gives 1,
  // 4, 2.
  result.Counts.push_back(1);
  for (const int v : values)
    if (std::find(result.Counts.begin(), result.Counts.end(), v) == result.Counts.end()) result.Counts.push_back(v);
  return result;
}

QString bladeCountsText(const std::vector<int> &counts) {
  QStringList parts;
  for (const int c : counts) parts << QString::number(c);
  return parts.join(QLatin1Char(' '));
}

TPrickingIronGroup *addNewPrickingIronGroup(TEditor &editor) {
  auto group = std::make_unique<TPrickingIronGroup>(false);
  // Taken before the move, which leaves `group` empty. The caller gets a plain pointer and must
  // not delete it.
  TPrickingIronGroup *added = group.get();
  editor.prickingIronFile().addGroup(std::move(group));
  return added;
}

bool deletePrickingIronGroup(TEditor &editor, const TPrickingIronGroup *group) {
  if (!group || group->IsSystemGroup) return false;
  return editor.prickingIronFile().removeGroup(group);
}

bool movePrickingIronGroup(TEditor &editor, int from, int to) {
  return editor.prickingIronFile().moveGroup(from, to);
}

int repunchSelectedHoles(TEditor &editor, TPrickingIron *iron, bool inverted) {
  // Collected first so that modify() does not run while PathList() is being walked.
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected && s->isKind(TShapeKind::Hole)) holes.push_back(s);
  for (TQN_Path *hole : holes)
    editor.doc().modify(hole, [&](TQN_Path &h) {
      h.createStichPath(h.Center(), inverted, iron ? iron : h.PrickingIron(), h.Rotation(), 0.0f);
    });
  if (holes.empty()) return 0;
  editor.ui().refreshCanvas();
  commandFinished(editor);
  return static_cast<int>(holes.size());
}

void applyStitchingHoleShape(TEditor &editor) {
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  for (TQN_Path *hole : holes)
    editor.doc().modify(hole, [](TQN_Path &h) {
      // The inversion is each hole's own here, while repunchSelectedHoles() gives the caller's
      // value to all of its holes.
      h.createStichPath(h.Center(), h.FStitchInversed, h.PrickingIron(), h.Rotation(), 0.0f);
    });
  editor.ui().refreshCanvas();
}

void savePrickingIronGroupsAfterChange(TEditor &editor) {
  try {
    // Exceptions derived from std::exception become a message; any other kind goes on to the
    // caller.
    savePrickingIronGroups(editor);
  } catch (const std::exception &e) {
    const QString key = QStringLiteral("prickingIronsNotSaved");
    editor.ui().messageBox(key, editor.tr(key).arg(QString::fromStdString(e.what())));
  }
}

}  // namespace quillon
