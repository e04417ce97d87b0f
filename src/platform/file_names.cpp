/*
 * Takes the extension out of a dialog filter and adds it to a file name that has none.
 */
#include "platform/file_names.h"

#include <QFileInfo>

namespace quillon {

QString filterExtension(const QString &filter) {
  const qsizetype star = filter.indexOf(QStringLiteral("*."));
  if (star < 0) return {};
  // `*.*` gives an empty extension, because the second star ends the scan at once;
  // withDefaultExtension then leaves the name alone.
  qsizetype end = star + 2;
  while (end < filter.size() && (filter[end].isLetterOrNumber() || filter[end] == QLatin1Char('_'))) ++end;
  return filter.mid(star + 2, end - star - 2);
}

QString withDefaultExtension(const QString &fileName, const QString &extension) {
  if (extension.isEmpty() || fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
  return fileName + QLatin1Char('.') + extension;
}

}  // namespace quillon
