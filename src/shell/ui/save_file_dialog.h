#pragma once
// The save dialog of every window.
#include <QString>

class QWidget;

namespace quillon {

// Asks for the name of a file to save with the toolkit's save dialog over `parent`. The
// file that will be written is the name chosen with the filter's extension added when it
// has none; when that file exists, a question in the language of the main window asks
// whether to replace it (No is the default): No shows the dialog again at that name, so
// nothing is replaced unasked. The file's name, or empty when the dialog was cancelled.
QString askSaveFileName(QWidget *parent, const QString &title, const QString &filter, const QString &suggested);

}  // namespace quillon
