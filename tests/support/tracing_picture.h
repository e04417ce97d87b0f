#pragma once
// A tracing image added to a window's editor as the user's picture file would be: a flat
// picture of w x h pixels written to the test's documents folder, then read in as an image
// placed with its top-left corner at `leftTop` (millimetres).
#include <QDir>
#include <QImage>

#include "library/tracing_image_commands.h"
#include "model/tracing_image.h"
#include "shell/editor.h"
#include "support/test_env.h"

namespace quillon::test {

inline TBackdrop *addTracingPicture(TEditor &editor, TPointF leftTop, int w = 200, int h = 100) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(QColor(180, 140, 100));
  const QString path = QDir(testDocumentsDir()).filePath(QStringLiteral("tracing.png"));
  if (!picture.save(path, "PNG")) return nullptr;
  TBackdrop *image = addBackdrop(editor, QString(), path);
  if (image) image->LeftTop = leftTop;
  return image;
}

}  // namespace quillon::test
