// Closing the window and answering No while the auto-save writes a document with a large
// picture: the write is given up where it stands instead of being waited for, and the data
// folder is left as a close answered No leaves it when no auto-save runs: no auto-save
// file, no temporary file.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "model/tracing_image.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/main_window.h"
#include "support/dialog_answers.h"
#include "support/main_window_fixture.h"
#include "support/sample_pictures.h"

namespace quillon {
namespace close_during_auto_save_test {

// Every file under the data folder, by its path there.
QStringList dataFiles() {
  const QDir data(test::testDataDir());
  QStringList files;
  QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << data.relativeFilePath(it.next());
  files.sort();
  return files;
}

using CloseDuringAutoSave = test::MainWindowFixture;

TEST_F(CloseDuringAutoSave, NoGivesUpTheRunningWriteAndLeavesNoFile) {
  // A new document with a photo-sized picture of noise, whose encoding takes seconds, and
  // a line.
  auto image = std::make_unique<TBackdrop>();
  image->setBitmap(test::sampleNoise(6000, 4000, 4242));
  image->addCurrentStateToUndo();
  editor().tracingImages().FBackdrops.push_back(std::move(image));
  addLine({2, 3}, {12, 3});
  commandFinished(editor());
  const QStringList before = dataFiles();
  ASSERT_FALSE(before.contains(QDir(test::testDataDir()).relativeFilePath(autosaveFileName(editor()))));

  // The auto-save starts as its tick would, 3 s after the last edit; the user closes the
  // window meanwhile and does not save.
  TShapeList &doc = editor().doc().PathList();
  ASSERT_TRUE(autoSaveTick(editor(), doc.LastOperatedTime + 4.0 / 86400.0));
  ASSERT_TRUE(editor().autoSave().writing());
  test::TDialogAnswers answers(window.get());
  answers.answers.push_back(QMessageBox::No);
  QElapsedTimer closing;
  closing.start();
  EXPECT_TRUE(window->close());
  RecordProperty("CloseMs", int(closing.elapsed()));
  EXPECT_EQ(answers.boxes.size(), 1u);
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(window->isVisible());

  // The write ended before its end: the picture was never encoded for it.
  EXPECT_FALSE(editor().autoSave().writing());
  EXPECT_TRUE(editor().tracingImages().FBackdrops[0]->Base64ZippedBitmap().isEmpty());
  EXPECT_EQ(dataFiles(), before);
}

}  // namespace close_during_auto_save_test
}  // namespace quillon
