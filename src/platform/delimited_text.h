#pragma once
// A line read as a delimited-text list: commas and blanks (every character up to the
// space) separate the fields; a field that starts with a double quote runs to the closing
// quote, blanks and commas included ("" inside stands for one quote); a comma at the very
// end gives an empty last field.
#include <QString>
#include <QStringList>

namespace quillon {

QStringList splitDelimitedText(const QString &line);

}  // namespace quillon
