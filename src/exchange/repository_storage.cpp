/*
 * Keeps the parts repository in memory and on disk: it unpacks the built-in archive, loads the
 * part files, lays the folder tree over them and writes index and tree back. The part list owns
 * the parts, while the folders hold plain pointers into it, so parts are loaded before the tree
 * and leave their folder before they are destroyed. The GUID text ties everything together, being
 * the file name, the index line and the entry in a folder's "shapes". startRepository runs the
 * steps in the order they need, and shutDownRepository saves the result. Import and delete change
 * the list and bring the tree into line in the same call.
 */
#include "exchange/repository_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "platform/file_io.h"
#include "platform/guid.h"
#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/zip_archive.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/version.h"
#include "model/pricking_iron_store.h"

namespace quillon {

namespace {

// The largest entry the built-in archives hold is far below this; a damaged or hostile
// archive cannot make an entry take more memory.
constexpr qint64 kLargestArchiveEntry = qint64(64) << 20;

// Part files are written with this mark; the tree file and the line lists go without it.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kCrLf("\r\n");

// The tree file stores the same spelling and findShapeFromPartsList compares it exactly, so a
// change of case or brackets here would break the match with saved trees.
QString guidText(const TQN_Path &part) { return QString::fromStdString(part.FGUID.toString()); }

QString repositoryFile(const TEditor &editor, const char *name) {
  return QDir(editor.repositoryPath()).filePath(QString::fromLatin1(name));
}

// The name comes without the suffix, as listPartFiles and the index give it.
QString partFilePath(const QString &repositoryPath, const QString &name) {
  return QDir(repositoryPath).filePath(name + QLatin1String(kRepositoryPartSuffix));
}

// Throws instead of returning null, so callers can use the state unchecked; startRepository must
// have set it first.
TRepositoryState &stateOf(const TEditor &editor) {
  TRepositoryState *state = editor.repository();
  if (state == nullptr) throw std::logic_error("the parts repository is not made yet");
  return *state;
}

// A text file read with byte-order-mark detection (UTF-8 or UTF-16 with their marks),
// otherwise as UTF-8, the platform's narrow encoding.
QString readTextFile(const QString &path) {
  const QByteArray bytes = readWholeFile(path);
  if (const auto encoding = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);  // the decoder drops the byte-order mark
  }
  return QString::fromUtf8(bytes);
}

// The non-empty lines of a text file; none when the file is missing.
QStringList readLines(const QString &path) {
  QStringList lines;
  if (!QFileInfo(path).isFile()) return lines;
  const QString text = readTextFile(path);
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    // Trimming also takes the CR of a CR LF ending, so files with either kind of line ending read
    // alike.
    const QString name = line.trimmed();
    if (!name.isEmpty()) lines.append(name);
  }
  return lines;
}

// Lines ended with CR LF, without byte-order mark.
QByteArray linesBytes(const QStringList &lines) {
  QByteArray bytes;
  for (const QString &line : lines) bytes += line.toUtf8() + kCrLf;
  return bytes;
}

// One JSON line followed by CR LF, with or without byte-order mark.
QByteArray jsonLineBytes(const TJson &value, bool bom) {
  const std::string text = writeJsonText(value);
  QByteArray bytes;
  if (bom) bytes += kUtf8Bom;
  bytes.append(text.data(), qsizetype(text.size()));
  bytes += kCrLf;
  return bytes;
}

// ---------------------------------------------------------------------------------
// Extraction

// Whether an archive entry name stays inside the folder it is extracted into: a relative
// name of plain steps, "/" as the only separator, no "..", no drive letter.
bool isSafeEntryName(const QString &name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return false;
  if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || name.contains(QChar(0))) return false;
  // Only a whole step of ".." refuses the name: "a/../b" is refused, "a..b/c" passes.
  for (const QString &step : name.split(QLatin1Char('/'))) {
    if (step == QLatin1String("..")) return false;
  }
  return true;
}

// toStdString gives UTF-8 bytes, which the path takes as they are; this relies on the platform's
// narrow encoding being UTF-8.
std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdString()); }

// Sets a file's or folder's last-write time.
void setLastWriteTime(const QString &path, const QDateTime &time) {
  // Without a valid time the file keeps the one it got when it was written.
  if (!time.isValid()) return;
  const auto since = std::chrono::seconds(time.toSecsSinceEpoch());
  const auto sys = std::chrono::system_clock::time_point(since);
  std::error_code error;
  // The file clock may count from another epoch than the system clock, hence the conversion.
  std::filesystem::last_write_time(fsPath(path), std::chrono::file_clock::from_sys(sys), error);
  if (error) throw std::runtime_error("Cannot set the time of \"" + path.toStdString() + "\": " + error.message());
}

void makeFolder(const QString &path) {
  // mkpath makes missing parents too and also succeeds when the folder is already there.
  if (!QDir().mkpath(path)) throw std::runtime_error("Cannot create the folder \"" + path.toStdString() + "\"");
}

// The file name of an entry: the part after its last "/".
QString entryFileName(const QString &name) {
  QString trimmed = name;
  while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
  // For "a/b/" the loop leaves "a/b" and this gives "b". Without any "/" lastIndexOf is -1, so the
  // text is taken from 0, the whole name.
  return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// Gives empty bytes when the resource does not open; callers take empty as "not included in this
// program".
QByteArray archiveResource(const char *resource) {
  QFile file(QString::fromLatin1(resource));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The GUID texts of the built-in parts the user deleted, upper-cased.
QSet<QString> deletedBuiltInParts(const QString &repositoryPath) {
  // Upper case on both sides makes the lookup in listSystemRepositoryFiles ignore case, which QSet
  // cannot do itself.
  QSet<QString> names;
  for (const QString &line : readLines(QDir(repositoryPath).filePath(QString::fromLatin1(kRepositoryDeletedFile))))
    names.insert(line.toUpper());
  return names;
}

// ---------------------------------------------------------------------------------
// Parts

// The iron of a part's "pr" reference: the first group's iron with that blade letter and
// exactly that pitch, else an iron of no group named "Unknown " + the pitch + "mm". The
// unknown irons are kept until the program ends, since copies of a part stamped into a
// drawing, their undo states and copy buffers point at them; one serves every part with
// the same blade letter and pitch.
TPrickingIron *repositoryIron(const TEditor &editor, const TJson &pr) {
  // The errors thrown here end in loadRepositoryPart, which then passes over that one part file
  // and goes on with the rest.
  if (!pr.is_object()) throw std::runtime_error("shape key \"pr\": expected an object {\"bt\", \"p\"}");
  static const TJson kAbsent;  // null, which neither reader takes
  const auto bt = pr.find("bt");
  const auto p = pr.find("p");
  const TJsonRead<std::string_view> blade = readJsonText(bt == pr.end() ? kAbsent : *bt);
  if (!blade) throw std::runtime_error("shape key \"pr\": \"bt\" must be a text");
  const TJsonRead<float> pitch = readJsonFloat(p == pr.end() ? kAbsent : *p, TNonFinite::Refuse);
  if (!pitch) throw std::runtime_error("shape key \"pr\": \"p\" must be a number");

  const std::string bladeType(blade.Value);
  if (TPrickingIronGroup *group = findPrickingIronGroup(editor.prickingIronFile().groups(), bladeType, pitch.Value, false))
    return group->PrickingIron.get();

  static std::mutex guard;
  // The groups are held by pointer, so an iron's address stays the same when the vector grows and
  // moves its elements.
  static std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
  // Held over both the search and the insertion, so two threads asking for the same unknown iron
  // cannot each add one.
  const std::lock_guard<std::mutex> lock(guard);
  for (const auto &group : unknown)
    if (group->PrickingIron->BladeType == bladeType && group->PrickingIron->Pitch == pitch.Value)
      return group->PrickingIron.get();
  auto group = std::make_unique<TPrickingIronGroup>(false);
  group->PrickingIron->BladeType = bladeType;
  group->PrickingIron->Pitch = pitch.Value;
  group->PrickingIron->Name = "Unknown " + formatGeneral15(double(pitch.Value)) + "mm";
  unknown.push_back(std::move(group));
  return unknown.back()->PrickingIron.get();
}

// Ignores case, because the name may come from an index line or a file name spelled differently
// from guidText.
bool hasPartNamed(const TRepositoryPartList &parts, const QString &name) {
  return std::any_of(parts.begin(), parts.end(), [&](const std::unique_ptr<TQN_Path> &part) {
    return guidText(*part).compare(name, Qt::CaseInsensitive) == 0;
  });
}

// Steps 1 to 4 of loading: the index's names, then unlisted part files, each loaded
// once; then the built-in parts lose their close commands.
void loadListedAndUnlistedParts(TEditor &editor) {
  // The index goes first because its order becomes the order of the part list. With index lines B,
  // A and files A, B, C the parts load as B, A, C.
  QStringList names = readLines(repositoryFile(editor, kRepositoryIndexFile));
  for (const QString &file : listPartFiles(editor.repositoryPath()))
    if (!names.contains(file, Qt::CaseInsensitive)) names.append(file);
  TRepositoryState &state = stateOf(editor);
  for (const QString &name : names) {
    // This makes the function repeatable: on an import, parts already in memory keep their
    // objects, and the folders' pointers to them stay valid.
    if (hasPartNamed(state.FPartRepository, name)) continue;
    // The result is not needed: an index line whose file is gone or damaged simply adds no part.
    loadRepositoryPart(editor, name);
  }
  uncloseBuiltInPartOutlines(state);
}

}  // namespace

// ---------------------------------------------------------------------------------
// TRepositoryTreeItem

TRepositoryTreeItem::TRepositoryTreeItem(const TRepositoryPartList *PartsList)
    : FID(QString::fromStdString(TGUID::newGuid().toString())), FPartsList(PartsList) {}

TRepositoryTreeItem::~TRepositoryTreeItem() = default;

// Takes ownership and returns the plain pointer for further use. A position outside the list
// appends: with three sub-folders, 1 inserts before the second, while 3 and -1 both append.
TRepositoryTreeItem *TRepositoryTreeItem::addTreeItem(std::unique_ptr<TRepositoryTreeItem> item, int position) {
  // Read before the move, after which item is null.
  TRepositoryTreeItem *added = item.get();
  if (position >= 0 && position < int(FTreeItems.size()))
    FTreeItems.insert(FTreeItems.begin() + position, std::move(item));
  else
    FTreeItems.push_back(std::move(item));
  return added;
}

// Looks only among the direct sub-folders. The caller becomes the owner of the folder with
// everything below it, and dropping the result destroys that branch.
std::unique_ptr<TRepositoryTreeItem> TRepositoryTreeItem::takeTreeItem(const TRepositoryTreeItem *item) {
  const auto it = std::find_if(FTreeItems.begin(), FTreeItems.end(),
                               [&](const std::unique_ptr<TRepositoryTreeItem> &sub) { return sub.get() == item; });
  if (it == FTreeItems.end()) return nullptr;
  std::unique_ptr<TRepositoryTreeItem> taken = std::move(*it);
  FTreeItems.erase(it);
  return taken;
}

// Only unfiles the part: the object stays alive in the part list. Sub-folders are not searched, so
// the folder must first be found with findTreeItemByShape.
bool TRepositoryTreeItem::removeShape(const TQN_Path *shape) {
  const auto before = FShapes.size();
  std::erase(FShapes, shape);
  return FShapes.size() != before;
}

// Searches depth-first, a whole branch before the next sibling. The folder it is called on is not
// tested itself, so a search from the root cannot return the root.
TRepositoryTreeItem *TRepositoryTreeItem::findTreeItemByID(const QString &AID) {
  for (const auto &sub : FTreeItems) {
    if (sub->FID == AID) return sub.get();
    if (TRepositoryTreeItem *found = sub->findTreeItemByID(AID)) return found;
  }
  return nullptr;
}

// The comparison is exact, case included. Loading does not check that names are unique, so with
// duplicates the first in depth-first order wins.
TRepositoryTreeItem *TRepositoryTreeItem::findTreeItemByName(const QString &AName) {
  for (const auto &sub : FTreeItems) {
    if (sub->FName == AName) return sub.get();
    if (TRepositoryTreeItem *found = sub->findTreeItemByName(AName)) return found;
  }
  return nullptr;
}

// Unlike the searches by ID and name this one tests the folder itself first, which it must, since
// parts can lie directly in the root.
TRepositoryTreeItem *TRepositoryTreeItem::findTreeItemByShape(const TQN_Path *AShape) {
  if (std::find(FShapes.begin(), FShapes.end(), AShape) != FShapes.end()) return this;
  for (const auto &sub : FTreeItems)
    if (TRepositoryTreeItem *found = sub->findTreeItemByShape(AShape)) return found;
  return nullptr;
}

// Returns the folder whose direct child the item is. The root has no holder, so asking for it
// gives null, as does an item from another tree.
TRepositoryTreeItem *TRepositoryTreeItem::findParentTreeItem(const TRepositoryTreeItem *ATreeItem) {
  for (const auto &sub : FTreeItems)
    if (sub.get() == ATreeItem) return this;
  for (const auto &sub : FTreeItems)
    if (TRepositoryTreeItem *found = sub->findParentTreeItem(ATreeItem)) return found;
  return nullptr;
}

// Compares exactly, case included. The result points into the part list and stays owned by it;
// without a list there is nothing to find.
TQN_Path *TRepositoryTreeItem::findShapeFromPartsList(const QString &GUIDString) const {
  if (FPartsList == nullptr) return nullptr;
  for (const auto &part : *FPartsList)
    if (guidText(*part) == GUIDString) return part.get();
  return nullptr;
}

// Writes this folder and, by recursion, all below it. Parts appear only as GUID texts, since their
// shapes live in files of their own; the order of both arrays is the display order that loading
// restores.
void TRepositoryTreeItem::toJson(TJson &Root) const {
  Root["name"] = FName.toStdString();
  Root["id"] = FID.toStdString();
  Root["exp"] = FIsExpanded;
  TJson shapes = TJson::array();
  for (const TQN_Path *shape : FShapes) shapes.push_back(shape->FGUID.toString());
  Root["shapes"] = std::move(shapes);
  TJson subs = TJson::array();
  for (const auto &sub : FTreeItems) {
    TJson child = TJson::object();
    sub->toJson(child);
    subs.push_back(std::move(child));
  }
  Root["subTreeItems"] = std::move(subs);
}

void TRepositoryTreeItem::loadJson(const TJson &RootJO) {
  // A part named in two folders stays in the first: every part is held by one folder.
  QSet<const TQN_Path *> filed;
  // Asking also records: the first question about a part answers false and files it, each later
  // one answers true. The set is captured by reference, so all levels of the recursion share it.
  auto isFiled = [&filed](const TQN_Path *part) {
    if (filed.contains(part)) return true;
    filed.insert(part);
    return false;
  };
  loadJsonInto(RootJO, isFiled);
}

// Appends to the folder's lists without clearing them, and an error can leave it half filled. It
// therefore belongs on a newly made item, as loadRepositoryTree uses it.
void TRepositoryTreeItem::loadJsonInto(const TJson &RootJO, const std::function<bool(const TQN_Path *)> &filed) {
  if (!RootJO.is_object()) throw std::runtime_error("repository tree: a folder is not a JSON object");
  auto member = [&RootJO](const char *key) -> const TJson & {
    const auto it = RootJO.find(key);
    if (it == RootJO.end()) throw std::runtime_error(std::string("repository tree: \"") + key + "\" is missing");
    return *it;
  };
  const TJson &name = member("name");
  const TJson &id = member("id");
  const TJson &shapes = member("shapes");
  const TJson &subs = member("subTreeItems");
  if (!name.is_string() || !id.is_string() || !shapes.is_array() || !subs.is_array())
    throw std::runtime_error("repository tree: a folder key has the wrong form");
  FName = QString::fromStdString(name.get<std::string>());
  FID = QString::fromStdString(id.get<std::string>());
  // "exp" may be missing: without a boolean the folder keeps its default state, whereas a missing
  // name, ID or list refuses the whole tree.
  const auto exp = RootJO.find("exp");
  if (exp != RootJO.end() && exp->is_boolean()) FIsExpanded = exp->get<bool>();
  for (const TJson &text : shapes) {
    // Entries that are not texts, and GUIDs of parts no longer in the list, are dropped one by one
    // so that they do not cost the user the whole tree.
    if (!text.is_string()) continue;
    TQN_Path *part = findShapeFromPartsList(QString::fromStdString(text.get<std::string>()));
    // The null test has to come first, or an unknown GUID would be recorded as a filed part.
    if (part != nullptr && !filed(part)) FShapes.push_back(part);
  }
  for (const TJson &sub : subs) {
    auto child = std::make_unique<TRepositoryTreeItem>(FPartsList);
    child->loadJsonInto(sub, filed);
    FTreeItems.push_back(std::move(child));
  }
}

// ---------------------------------------------------------------------------------
// TRepositoryState

TRepositoryState::TRepositoryState()
    : FRootRepositoryTreeItem(std::make_unique<TRepositoryTreeItem>(&FPartRepository)) {}

TRepositoryState::~TRepositoryState() {
  // The folders go before the parts they point at, so at no moment does a folder hold pointers to
  // destroyed parts.
  FRootRepositoryTreeItem.reset();
  FPartRepository.clear();
}

// ---------------------------------------------------------------------------------
// Archives

QStringList extractBase64Zip(const QByteArray &base64, const QString &targetFolder,
                             const std::function<bool(const QString &target)> &skip) {
  // Line breaks and blanks between the characters are skipped; anything else outside the
  // alphabet refuses the text.
  QByteArray text;
  text.reserve(base64.size());
  for (const char ch : base64)
    if (ch != '\r' && ch != '\n' && ch != ' ' && ch != '\t') text.append(ch);
  const auto decoded =
      QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw std::runtime_error("The archive text is not valid base64.");
  const std::vector<TZipItem> items = readZipItems(*decoded, kLargestArchiveEntry);

  // Every name is checked before anything is written, so a hostile archive writes nothing.
  for (const TZipItem &item : items)
    if (!isSafeEntryName(item.Name))
      throw std::runtime_error("The archive holds an entry outside its folder: \"" + item.Name.toStdString() + "\"");

  const QDir target(targetFolder);
  QStringList targets;
  for (const TZipItem &item : items) {
    // Folder entries end in "/", which is cut so that "a/b/" and "a/b" give the same target path.
    QString name = item.Name;
    while (name.endsWith(QLatin1Char('/'))) name.chop(1);
    const QString path = QDir::cleanPath(target.filePath(name));
    // Listed before the tests below, so the result names every entry, including those skipped or
    // already up to date. isBuiltInPart depends on that, as on most starts little is written.
    targets.append(QDir::toNativeSeparators(path));
    if (skip && skip(path)) continue;

    const QFileInfo existing(path);
    // An existing file is replaced only by a later entry: a file stamped 100 s stays for an entry
    // of 100 s and gives way to one of 101 s. A part the user saved after the archive's date is
    // kept the same way.
    if (existing.isFile()) {
      const QDateTime fileTime = existing.lastModified();
      const QDateTime zero = QDateTime::fromSecsSinceEpoch(0);
      // A file without a readable time counts as 1970, so a dated entry after that replaces it; an
      // entry without a valid time never replaces a file.
      const bool later = item.Time.isValid() && item.Time > (fileTime.isValid() ? fileTime : zero);
      const QString fileName = entryFileName(item.Name);
      // These two hold the user's own folders and part order, so they are written only where they
      // are missing, however new the archive is.
      const bool keptFile = fileName == QLatin1String(kRepositoryTreeFile) ||
                            fileName == QLatin1String(kRepositoryIndexFile);
      if (!later || keptFile) continue;
    }
    if (item.IsFolder) {
      makeFolder(path);
    } else {
      // An archive need not have an entry for each folder, or may list it after its files, so the
      // parent is made here.
      makeFolder(QFileInfo(path).absolutePath());
      if (existing.isDir())
        throw std::runtime_error("Cannot write \"" + path.toStdString() + "\": a folder of that name is in the way");
      writeFileAtomically(path, item.Data);
    }
    // Stamping the entry's own time is what makes the comparison above work next time: the same
    // archive is then not later than its files and leaves them alone.
    setLastWriteTime(path, item.Time);
  }
  return targets;
}

void listSystemRepositoryFiles(TEditor &editor) {
  TRepositoryState &state = stateOf(editor);
  const QByteArray text = archiveResource(kRepositoryArchiveResource);
  if (text.isEmpty()) throw std::runtime_error("The built-in parts archive is missing from the program.");
  const QSet<QString> deleted = deletedBuiltInParts(editor.repositoryPath());
  const QString suffix = QString::fromLatin1(kRepositoryPartSuffix);
  auto wasDeleted = [&](const QString &target) {
    // Only part files can be held back; any other entry goes on to the usual time test.
    if (deleted.isEmpty() || !target.endsWith(suffix, Qt::CaseInsensitive)) return false;
    const QString name = QFileInfo(target).fileName();
    return deleted.contains(name.left(name.size() - suffix.size()).toUpper());
  };
  // Set only when extraction succeeds. The list also names the deleted parts that were held back,
  // and after a failure it stays as it was, which at start-up is empty, so no part counts as
  // built-in.
  state.FSystemRepositoryFiles = extractBase64Zip(text, editor.appDataPath(), wasDeleted);
}

// A given archive text takes the place of the built-in one. Extraction errors are shown to the
// user and turned into false, so callers need no handler for them.
bool extractDemoProjects(TEditor &editor, const QByteArray *archiveText) {
  const QByteArray text = archiveText != nullptr ? *archiveText : archiveResource(kDemoArchiveResource);
  if (text.isEmpty()) {
    editor.ui().messageBox(QString(), QStringLiteral("The demo projects are not included in this program."));
    return false;
  }
  try {
    extractBase64Zip(text, editor.appDataPath());
  } catch (const std::exception &e) {
    editor.ui().messageBox(QString(), QStringLiteral("The demo projects cannot be extracted: ") +
                                          QString::fromStdString(e.what()));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Loading

QStringList listPartFiles(const QString &repositoryPath) {
  const QString suffix = QString::fromLatin1(kRepositoryPartSuffix);
  QDir dir(repositoryPath);
  // With CaseSensitive the name filter matches the suffix only in the spelling of the constant.
  dir.setFilter(QDir::Files | QDir::CaseSensitive);
  dir.setNameFilters({QLatin1Char('*') + suffix});
  dir.setSorting(QDir::Name);
  QStringList names;
  // The suffix comes off because the index holds bare names and partFilePath adds it again.
  for (QString file : dir.entryList()) names.append(file.remove(suffix));
  return names;
}

std::unique_ptr<TQN_Path> repositoryPartFromJson(TEditor &editor, const TJson &jo) {
  if (!jo.is_object()) throw std::runtime_error("repository part: the shape is not a JSON object");
  TPrickingIron *iron = nullptr;
  // The iron is looked up before loading because loadJson takes it as a ready pointer; a part
  // without "pr" gets null.
  if (const auto pr = jo.find("pr"); pr != jo.end()) iron = repositoryIron(editor, *pr);
  const TPenState &pen = editor.pen();
  // The current pen supplies the colour, thickness and dash the path is made with, before the JSON
  // is read into it.
  auto part = std::make_unique<TQN_Path>(-1, pen.FCurrentColor, pen.FCurrentThickness, pen.FCurrentDash, -1);
  part->loadJson(jo, iron);
  // A negative palette index means none was set; one is then looked for by the part's look, and if
  // none fits the negative value stays.
  if (part->FPalletIndex < 0) {
    const int index = getPaletteIndexOfPath(pen, *part);
    if (index >= 0) part->FPalletIndex = index;
  }
  return part;
}

// True only when a part was added. Everything wrong with the file, from missing to a duplicate
// GUID, gives false instead of an exception, so one bad file cannot stop the loading of the
// others.
bool loadRepositoryPart(TEditor &editor, const QString &name) {
  TRepositoryState &state = stateOf(editor);
  const QString path = partFilePath(editor.repositoryPath(), name);
  if (!QFileInfo(path).isFile()) return false;
  std::unique_ptr<TQN_Path> part;
  try {
    const TJson root = loadJsonFile(path);
    if (!root.is_object()) return false;
    const auto shape = root.find("repository");
    if (shape == root.end()) return false;
    part = repositoryPartFromJson(editor, *shape);
  } catch (const std::exception &) {
    return false;  // a damaged part file is passed over like a missing one
  }
  // A part is known by its GUID: one without it takes its file's name; a second part of
  // the same GUID (a copied file under another name) is passed over.
  if (part->FGUID.isEmpty()) {
    const auto fromName = TGUID::fromString(name.toStdString());
    if (!fromName) return false;
    part->FGUID = *fromName;
  }
  // The caller has compared the file's name, but the GUID inside the file may differ from it, so
  // it is compared as well.
  if (hasPartNamed(state.FPartRepository, guidText(*part))) return false;
  // The part is now owned but lies in no folder; loadRepositoryTree or addUnfiledPartsToRoot files
  // it afterwards.
  state.FPartRepository.push_back(std::move(part));
  return true;
}

// Call it after listSystemRepositoryFiles, because its last step asks isBuiltInPart, which knows
// only the files listed there.
void loadRepositoryParts(TEditor &editor) { loadListedAndUnlistedParts(editor); }

bool isBuiltInPart(const TRepositoryState &state, const TQN_Path &part) {
  const QString guid = guidText(part);
  if (part.FGUID.isEmpty()) return false;
  // The search for the GUID in the path is case-sensitive, so the archive's file names must spell
  // it as guidText does.
  return std::any_of(state.FSystemRepositoryFiles.begin(), state.FSystemRepositoryFiles.end(),
                     [&](const QString &path) { return path.contains(guid); });
}

// Changes the parts in memory only and writes no file. It runs after every load and import, and a
// second pass finds nothing left to remove.
void uncloseBuiltInPartOutlines(TRepositoryState &state) {
  for (const auto &part : state.FPartRepository) {
    if (!isBuiltInPart(state, *part)) continue;
    const std::string text = part->Data().toText();
    std::string open = text;
    // Z is the only path command written with that letter and numbers do not contain it, so
    // dropping the characters is enough: "M0 0L5 0L5 5Z" becomes "M0 0L5 0L5 5", without its
    // closing line.
    std::erase_if(open, [](char c) { return c == 'Z' || c == 'z'; });
    if (open != text) part->setData(TPathData::fromText(open));
  }
}

// Needs the part list loaded, since the GUIDs in the tree file are looked up there and unknown
// ones are dropped.
void loadRepositoryTree(TEditor &editor) {
  TRepositoryState &state = stateOf(editor);
  const QString path = repositoryFile(editor, kRepositoryTreeFile);
  if (QFileInfo(path).isFile()) {
    // A tree file that does not read is ignored as a missing one: every part then lands
    // in the root folder.
    try {
      const TJson root = parseJsonText(readTextFile(path).toStdString());
      // Loading into a new item leaves the present tree whole if the file fails halfway.
      auto fresh = std::make_unique<TRepositoryTreeItem>(&state.FPartRepository);
      fresh->loadJson(root);
      // The old tree is destroyed here, so pointers to its folders must not be kept across this
      // call.
      state.FRootRepositoryTreeItem = std::move(fresh);
    } catch (const std::exception &) {
    }
  }
  // Runs in every case, with or without a tree file, so that each part ends up in a folder and can
  // be shown.
  addUnfiledPartsToRoot(state);
}

// Appends in part list order. Parts found anywhere in the tree are left where they are, so calling
// it again adds nothing.
void addUnfiledPartsToRoot(TRepositoryState &state) {
  TRepositoryTreeItem &root = *state.FRootRepositoryTreeItem;
  for (const auto &part : state.FPartRepository)
    if (root.findTreeItemByShape(part.get()) == nullptr) root.Shapes().push_back(part.get());
}

// ---------------------------------------------------------------------------------
// Saving

void saveRepositoryPart(const TEditor &editor, const TQN_Path &part) {
  // The file is named after the GUID, so saving a part again replaces its earlier file. Loading
  // reads only "repository" and does not look at "meta".
  TJson root = TJson::object();
  TJson meta = TJson::object();
  meta["file_type"] = "Quillon_Repository";
  meta["version"] = kQuillonVersion;
  root["meta"] = std::move(meta);
  root["repository"] = part.toJson();
  writeFileAtomically(partFilePath(editor.repositoryPath(), guidText(part)), jsonLineBytes(root, true));
}

void saveRepositoryIndex(const TEditor &editor) {
  const TRepositoryState &state = stateOf(editor);
  // With no parts the index on disk stays as it is; names in it that have no file are passed over
  // at the next load.
  if (state.FPartRepository.empty()) return;
  QStringList lines;
  for (const auto &part : state.FPartRepository) lines.append(guidText(*part));
  writeFileAtomically(repositoryFile(editor, kRepositoryIndexFile), linesBytes(lines));
}

// Writes the root like any other folder, so parts lying directly in it are recorded too.
void saveRepositoryTree(const TEditor &editor) {
  const TRepositoryState &state = stateOf(editor);
  TJson root = TJson::object();
  state.FRootRepositoryTreeItem->toJson(root);
  writeFileAtomically(repositoryFile(editor, kRepositoryTreeFile), jsonLineBytes(root, false));
}

// ---------------------------------------------------------------------------------
// Import and delete

void importPartsFromFolder(TEditor &editor, const QString &folder) {
  const QDir source(folder);
  const QDir repository(editor.repositoryPath());
  const QString index = QString::fromLatin1(kRepositoryIndexFile);
  // QFile::copy does not overwrite and fails when the target exists, so both uses test for the
  // target first.
  auto copy = [](const QString &from, const QString &to) {
    QFile file(from);
    if (!file.copy(to))
      throw std::runtime_error("Cannot copy \"" + from.toStdString() + "\": " + file.errorString().toStdString());
  };
  // The empty text needs its own test, because QDir takes it as the current folder, which does
  // exist.
  if (folder.isEmpty() || !source.exists()) return;
  // A repository without an index takes over the source's, so the imported parts keep their order
  // there. The loop below then finds the file present and does not count it.
  if (QFileInfo(source.filePath(index)).isFile() && !QFileInfo::exists(repository.filePath(index)))
    copy(source.filePath(index), repository.filePath(index));

  const QStringList files = source.entryList(QDir::Files, QDir::Name);
  if (files.isEmpty()) return;
  int count = 0;
  for (const QString &file : files) {
    // Another repository's record of deleted built-in parts is its own business.
    if (file == QLatin1String(kRepositoryDeletedFile)) continue;
    // A file of the same name in the repository wins, so an import cannot replace the user's own
    // parts, index or tree.
    if (QFileInfo::exists(repository.filePath(file))) continue;
    copy(source.filePath(file), repository.filePath(file));
    ++count;
  }
  TEditorUi &ui = editor.ui();
  if (count == 0) {
    ui.informationBox(QStringLiteral("Nothing2Import"), editor.tr(QStringLiteral("Nothing2Import")));
    return;
  }
  const QString success = editor.tr(QStringLiteral("ImportSuccess"));
  if (count == 1)
    ui.informationBox(QStringLiteral("ImportSuccess"), editor.tr(QStringLiteral("OneTemplateWas")) + success);
  else
    ui.informationBox(QStringLiteral("ImportSuccess"),
                      QString::number(count) + editor.tr(QStringLiteral("MultipleTemplateWere")) + success);
  // Loads only what is new. The tree file is not read again, so the folders stay as they are and
  // the new parts go to the end of the root.
  loadListedAndUnlistedParts(editor);
  addUnfiledPartsToRoot(stateOf(editor));
}

// The result tells whether the part's file was removed, not whether the part was known: a part
// whose file is already gone still leaves memory, yet gives false.
bool deleteRepositoryPart(TEditor &editor, TQN_Path *part) {
  TRepositoryState &state = stateOf(editor);
  const auto owned = std::find_if(state.FPartRepository.begin(), state.FPartRepository.end(),
                                  [&](const std::unique_ptr<TQN_Path> &p) { return p.get() == part; });
  if (owned == state.FPartRepository.end()) return false;
  // Copied now, since the part is destroyed further down.
  const QString guid = guidText(*part);

  // A built-in part would be extracted again at the next start: remember it first.
  if (isBuiltInPart(state, *part)) {
    const QString record = repositoryFile(editor, kRepositoryDeletedFile);
    QStringList lines = readLines(record);
    if (!lines.contains(guid, Qt::CaseInsensitive)) {
      lines.append(guid);
      // Written before the part's file is removed: if this throws, file, folder and list are all
      // still untouched.
      writeFileAtomically(record, linesBytes(lines));
    }
  }
  const QString path = partFilePath(editor.repositoryPath(), guid);
  const bool deleted = QFileInfo(path).isFile() && QFile::remove(path);

  // Has to come before the erase, which destroys the part and would leave the folder with a
  // dangling pointer.
  if (TRepositoryTreeItem *folder = state.FRootRepositoryTreeItem->findTreeItemByShape(part))
    folder->removeShape(part);
  // The caller's pointer is invalid from here on. The iterator is still good because nothing since
  // the search has changed the list.
  state.FPartRepository.erase(owned);
  // The index file is not written here; the flag only notes that it no longer matches the list.
  state.FIndexChanged = true;
  return deleted;
}

// ---------------------------------------------------------------------------------
// Start-up and shutdown

void startRepository(TEditor &editor) {
  // The state comes first, because every step below reaches it through stateOf, which throws
  // without it.
  editor.setRepository(std::make_shared<TRepositoryState>());
  try {
    listSystemRepositoryFiles(editor);
  } catch (const std::exception &e) {
    // The start goes on after this message with whatever part files are already on disk.
    editor.ui().messageBox(QString(), QStringLiteral("The built-in parts could not be set up: ") +
                                          QString::fromStdString(e.what()));
  }
  // Parts before tree: in the other order the tree's GUIDs would find no parts and everything
  // would land in the root.
  loadRepositoryParts(editor);
  loadRepositoryTree(editor);
}

void shutDownRepository(TEditor &editor) {
  // Without a repository, when start-up never got that far, there is nothing to save.
  if (editor.repository() == nullptr) return;
  try {
    saveRepositoryIndex(editor);
    saveRepositoryTree(editor);
  } catch (const std::exception &e) {
    editor.ui().messageBox(QString(), QStringLiteral("The parts repository could not be saved: ") +
                                          QString::fromStdString(e.what()));
  }
}

}  // namespace quillon
