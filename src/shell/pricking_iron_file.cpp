/*
 * Carries the iron groups from disk into the editor at start-up and back at shutdown. Loading
 * parses into a separate list, hands the groups over, and sets a damaged file aside; if that
 * fails, a flag in the shared state makes the later save do nothing. The start-up steps depend on
 * their order: the load decides whether built-in groups are needed, and the finishing step reads
 * that decision together with an option from the settings file. The selected iron is a bare
 * pointer into a group, so it must be dropped before the groups are freed.
 */
#include "shell/pricking_iron_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

#include "platform/file_io.h"
#include "platform/json_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/version.h"

namespace quillon {

namespace {

// The file's text as UTF-8: a UTF-16 file (by its byte-order mark) is converted, any
// other is taken as UTF-8 (with or without its mark).
std::string fileText(const QByteArray &bytes) {
  const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
  if (!le && !be) return bytes.toStdString();
  QString text;
  // Starts after the two mark bytes and takes one code unit per pair; an odd last byte is dropped.
  // In little-endian order 41 00 gives 0x0041, in big-endian order 00 41 gives the same.
  for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
    // Through unsigned char, since a plain char of 0x80 or more may be negative and would spoil
    // the combined value.
    const auto lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
    text.append(QChar(static_cast<char16_t>(hi << 8 | lo)));
  }
  return text.toStdString();
}

// A free name beside the file for keeping it: "<file>.bad", "<file>.bad2", ...
QString asidePath(const QString &path) {
  QString candidate = path + QStringLiteral(".bad");
  for (int n = 2; QFile::exists(candidate); ++n) candidate = path + QStringLiteral(".bad") + QString::number(n);
  return candidate;
}

// Keeps the damaged file beside itself, renamed or copied; the name it is kept under.
QString keepAside(const QString &path, bool copy) {
  const QString aside = asidePath(path);
  QFile file(path);
  // A rename clears the original path, while a copy leaves the file there for the shutdown to
  // overwrite.
  if (!(copy ? file.copy(aside) : file.rename(aside)))
    throw std::runtime_error(file.errorString().toStdString());
  return aside;
}

// The key both looks up the text and is passed to the message box; the arguments fill the text's
// numbered places, lowest number first.
void tell(TEditor &editor, const char *key, const QStringList &args) {
  QString text = editor.tr(QString::fromLatin1(key));
  for (const QString &a : args) text = text.arg(a);
  editor.ui().messageBox(QString::fromLatin1(key), text);
}

}  // namespace

QString prickingIronGroupsPath(const TEditor &editor) {
  return QDir(editor.appDataPath()).filePath(QString::fromLatin1(kPrickingIronsFileName));
}

bool TPrickingIronFileState::removeGroup(const TPrickingIronGroup *group) {
  const auto it = std::find_if(FGroups.begin(), FGroups.end(), [&](const auto &g) { return g.get() == group; });
  if (it == FGroups.end()) return false;
  // Only the owning pointer moves, so the group keeps its address and pointers to its iron stay
  // valid.
  FRemoved.push_back(std::move(*it));
  FGroups.erase(it);
  return true;
}

bool TPrickingIronFileState::moveGroup(int from, int to) {
  const int count = static_cast<int>(FGroups.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  auto group = std::move(FGroups[static_cast<std::size_t>(from)]);
  FGroups.erase(FGroups.begin() + from);
  // `to` is the final index, counted after the removal: moving 0 to 2 in A B C D leaves B C D,
  // then gives B C A D. The last index becomes the end of the shortened list, which insert
  // accepts.
  FGroups.insert(FGroups.begin() + to, std::move(group));
  return true;
}

QByteArray prickingIronGroupsFileBytes(const TPrickingIronGroups &groups) {
  TJson root = TJson::object();
  root["meta"] = TJson::object();
  root["meta"]["file_type"] = kPrickingIronsFileType;
  root["meta"]["version"] = kQuillonVersion;
  root["pricking_iron_groups"] = prickingIronGroupsToJson(groups);
  const std::string text = writeJsonText(root);
  QByteArray bytes("\xEF\xBB\xBF");
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  bytes.append("\r\n");
  return bytes;
}

void loadPrickingIronGroups(TEditor &editor) {
  const QString path = prickingIronGroupsPath(editor);
  if (!QFile::exists(path)) return;
  TIronGroupsRead read;
  try {
    // Read into a list of its own: a file that does not read adds nothing.
    TPrickingIronGroups groups;
    read = readPrickingIronGroups(parseJsonText(fileText(readWholeFile(path))), groups);
    for (auto &g : groups) editor.prickingIronFile().addGroup(std::move(g));
  } catch (const std::exception &e) {
    const QString problem = QString::fromStdString(e.what());
    try {
      // The arguments are worked out before the call, so a failed rename jumps to the inner
      // handler and this message is not shown.
      tell(editor, "prickingIronsFileDamaged", {problem, keepAside(path, false)});
    } catch (const std::exception &kept) {
      editor.prickingIronFile().FKeepFile = true;
      tell(editor, "prickingIronsFileNotKept", {problem, QString::fromStdString(kept.what())});
    }
    return;
  }
  if (read.Skipped == 0) return;
  const QString problem = QString::fromStdString(read.FirstProblem);
  try {
    // The groups that read are already in the editor and the shutdown writes only those, so the
    // copy is what preserves the skipped ones.
    tell(editor, "prickingIronsFilePartlyRead", {QString::number(read.Skipped), problem, keepAside(path, true)});
  } catch (const std::exception &kept) {
    editor.prickingIronFile().FKeepFile = true;
    tell(editor, "prickingIronsFileNotKept", {problem, QString::fromStdString(kept.what())});
  }
}

void savePrickingIronGroups(const TEditor &editor) {
  if (editor.prickingIronFile().keepsFile()) return;
  writeFileAtomically(prickingIronGroupsPath(editor), prickingIronGroupsFileBytes(editor.prickingIronFile().groups()));
}

void loadPrickingIronsAtStartUp(TEditor &editor) {
  loadPrickingIronGroups(editor);
  TPrickingIronFileState &state = editor.prickingIronFile();
  // An empty list counts as no file, whether the file was missing, unreadable or held no groups.
  state.FFromDefaults = state.FGroups.empty();
  if (state.FFromDefaults) addDefaultPrickingIrons(state.FGroups, false, editor.language().id());
}

void finishPrickingIronsAtStartUp(TEditor &editor) {
  TPrickingIronFileState &state = editor.prickingIronFile();
  if (!state.FFromDefaults && !editor.options().NewPrickingIronsAdded)
    addDefaultPrickingIrons(state.FGroups, true, editor.language().id());
  // Set for built-in groups too: at the next start they come from the file, and without the stored
  // flag the later irons would be added to them then.
  editor.changeOptions().NewPrickingIronsAdded = true;
  selectDefaultPrickingIron(editor);
}

void translatePrickingIronsAtStartUp(TEditor &editor) {
  translatePrickingIronNames(editor.prickingIronFile().FGroups, editor.language().id());
}

void freePrickingIronGroups(TEditor &editor) {
  editor.tool().FSelectedPrickingIron = nullptr;
  editor.prickingIronFile().FGroups.clear();
  editor.prickingIronFile().FRemoved.clear();
}

void selectDefaultPrickingIron(TEditor &editor) {
  // The group is looked up in the current list, so this has to follow the steps that fill it.
  TPrickingIronGroup *group = findPrickingIronGroup(editor.prickingIronFile().groups(), "D", 4.0f, false);
  if (!group) return;
  editor.tool().FSelectedPrickingIron = group->PrickingIron.get();
  editor.tool().FSelectedNumOfBlades = 1;
  editor.panel().FixedPitchLen = group->PrickingIron->Pitch;
}

}  // namespace quillon
