#include "shell/clipboard.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/intersection.h"
#include "model/shape_list.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/deletion.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/text_cut_notice.h"
#include "platform/text_limit.h"
#include "shell/undo.h"
#include "shell/version.h"
#include "model/iron_reference.h"

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The standard error box: the failure's own message, with no phrase key.
void showError(TEditor &editor, const std::exception &e) {
  editor.ui().messageBox(QString(), QString::fromStdString(e.what()));
}

// Writes the buffer; a failure is shown, not raised.
void writeShowingErrors(TEditor &editor, const TCopyBuffer &buffer) {
  try {
    writeShapeClipboard(editor, buffer);
  } catch (const std::exception &e) {
    showError(editor, e);
  }
}

}  // namespace

std::vector<TQN_Path *> TCopyBuffer::items() const {
  std::vector<TQN_Path *> list;
  list.reserve(Shapes.size());
  for (const auto &s : Shapes) list.push_back(s.get());
  return list;
}

QString shapeClipboardPath(const TEditor &editor) {
  return QDir(editor.appDataPath()).filePath(QString::fromLatin1(kShapeClipboardFileName));
}

void writeShapeClipboard(const TEditor &editor, const TCopyBuffer &buffer) {
  TJson root = TJson::object();
  root["meta"] = TJson::object();
  root["meta"]["file_type"] = kShapeClipboardFileType;
  root["meta"]["version"] = kQuillonVersion;
  TJson shapes = TJson::array();
  for (const auto &s : buffer.Shapes) shapes.push_back(s->toJson());
  root["shapes"] = std::move(shapes);

  const std::string text = writeJsonText(root);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(kUtf8Bom.size() + text.size() + 2));
  bytes.append(kUtf8Bom.data(), static_cast<qsizetype>(kUtf8Bom.size()));
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  bytes.append("\r\n");
  writeFileAtomically(shapeClipboardPath(editor), bytes);
}

QStringList readShapeClipboard(TEditor &editor, TCopyBuffer &buffer) {
  buffer.clear();
  const QByteArray bytes = readWholeFile(shapeClipboardPath(editor));  // throws when missing

  TJson root;
  try {
    root = parseJsonText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::runtime_error &) {
    return {};  // not JSON: nothing to paste
  }
  if (!root.is_object()) return {};
  const auto shapes = root.find("shapes");
  if (shapes == root.end() || !shapes->is_array()) return {};

  // All or nothing: the shapes join the buffer only when every element was read; a shape
  // beyond single precision is left out and named.
  std::vector<std::unique_ptr<TQN_Path>> read;
  QStringList leftOut, textsCut;
  for (const TJson &element : *shapes) {
    TPrickingIron *iron = nullptr;
    if (element.is_object())
      if (const auto pr = element.find("pr"); pr != element.end())
        iron = ironOfReference(editor.prickingIronFile().groups(), *pr);
    auto shape = std::make_unique<TQN_Path>(-1, editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                                            editor.pen().FCurrentDash, -1);
    try {
      shape->loadJson(element, iron);  // throws on a bad shape object
    } catch (const TShapeRangeError &e) {
      leftOut << e.Shape;
      continue;
    }
    if (jsonTextOverLimit(element, "tx", kLongestShapeText)) textsCut << shape->describe();  // loadJson cut it
    // The document reader's repairs, so that what is pasted is what a saved document
    // reads back.
    for (auto &kept : repairReadShape(editor, std::move(shape))) read.push_back(std::move(kept));
  }
  buffer.Shapes = std::move(read);
  // A text longer than a document holds was cut to the limit by the shape reader.
  showTextsCut(editor, textsCut);
  return leftOut;
}

void actCopyToClipboardExecute(TEditor &editor, TCopyBuffer &buffer) {
  if (countSelected(editor, false, false) == 0) return;
  buffer.clear();
  for (const TQN_Path *s : editor.doc().PathList())
    if (s->FSelected) buffer.Shapes.emplace_back(s->createCopy());
  writeShowingErrors(editor, buffer);
}

void actCutToClipboardExecute(TEditor &editor, TCopyBuffer &buffer) {
  if (countSelected(editor, false, false) == 0) return;
  TShapeList &doc = editor.doc().PathList();
  buffer.clear();

  std::vector<TQN_Path *> listed;
  std::vector<int> repeatIds;
  for (TQN_Path *s : doc) {
    if (!s->FSelected) continue;
    if (s->FMandalaID != 0) {
      if (std::find(repeatIds.begin(), repeatIds.end(), s->FMandalaID) == repeatIds.end())
        repeatIds.push_back(s->FMandalaID);
      continue;
    }
    buffer.Shapes.emplace_back(s->createCopy());
    listed.push_back(s);
  }

  int removed = static_cast<int>(listed.size());
  editor.doc().remove(listed);

  for (int id : repeatIds) {
    std::vector<TQN_Path *> members;
    for (TQN_Path *s : doc)
      if (s->FMandalaID == id) members.push_back(s);
    if (members.empty()) continue;
    buffer.Shapes.emplace_back(members.front()->createCopy());
    removed += static_cast<int>(members.size());
    deleteMandalaMembers(editor, id);
  }

  // The document has changed whether or not the file could be written, so the undo step
  // is taken in either case; a write failure is shown afterwards.
  std::optional<std::runtime_error> writeError;
  try {
    writeShapeClipboard(editor, buffer);
  } catch (const std::exception &e) {
    writeError.emplace(e.what());
  }
  if (removed > 0) {
    editor.ui().refreshCanvas();
    commandFinished(editor);
  }
  if (writeError) showError(editor, *writeError);
}

}  // namespace quillon
