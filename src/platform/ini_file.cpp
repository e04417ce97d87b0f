/*
 * Keeps an INI file in memory through SimpleIni and offers typed reads and writes on it. The
 * constructor cleans the file's bytes before parsing them. After that, reads and changes work on
 * the parsed data alone, converting names and values between QString and UTF-8. Nothing reaches
 * the disk until UpdateFile formats the data, and it skips the write when the file would not
 * change.
 */
#include "platform/ini_file.h"

#include <QFile>

#include "platform/file_io.h"
#include "platform/number_text.h"

// Only the char interface is used, with UTF-8 text, so no character conversion.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {

struct TIniFile::TImpl {
  // Without multi-key a key holds one value, so a repeated key does not build a list; without
  // multi-line a value ends with its line.
  CSimpleIniA ini{/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false};
};

namespace {

// Callers pass c_str() of the returned temporary, which lives only to the end of the full
// expression, so the pointer must not be stored.
std::string utf8(const QString &text) { return text.toStdString(); }

// A "[" line without its "]" would leave the parser's section name pointing into the
// following lines; such lines are blanked out before parsing.
std::string withoutBrokenSectionLines(std::string data) {
  std::size_t lineStart = 0;
  while (lineStart < data.size()) {
    std::size_t lineEnd = data.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string::npos) lineEnd = data.size();
    std::size_t first = lineStart;
    while (first < lineEnd && (data[first] == ' ' || data[first] == '\t')) ++first;
    // A "]" on a later line, or none at all (npos), is at or past lineEnd, so both count as
    // broken. For "[abc" followed by "k=1", the first four characters become blanks and "k=1"
    // stays.
    if (first < lineEnd && data[first] == '[' &&
        data.find(']', first) >= lineEnd) {
      std::fill(data.begin() + static_cast<std::ptrdiff_t>(lineStart),
                data.begin() + static_cast<std::ptrdiff_t>(lineEnd), ' ');
    }
    // Steps over one line-end character; the "\n" of a "\r\n" pair then counts as an empty line,
    // which does no harm.
    lineStart = lineEnd + 1;
  }
  return data;
}

}  // namespace

TIniFile::TIniFile(const QString &path) : FPath(path), FImpl(std::make_unique<TImpl>()) {
  FImpl->ini.SetSpaces(false);
  // Leaves before any read, so a missing file is not reported as a read problem.
  if (!QFileInfo::exists(path)) return;
  QByteArray bytes;
  try {
    bytes = readWholeFile(path);
  } catch (const std::runtime_error &e) {
    FReadProblem = QString::fromUtf8(e.what());
    return;
  }
  // A NUL byte would end the parse early; read past it as if it were a blank.
  bytes.replace('\0', ' ');
  const std::string data = withoutBrokenSectionLines(bytes.toStdString());
  FImpl->ini.LoadData(data);  // keeps whatever it could parse
}

// Defined here because unique_ptr can delete TImpl only where that type is complete.
TIniFile::~TIniFile() = default;

QString TIniFile::ReadString(const QString &section, const QString &ident,
                             const QString &defaultValue) const {
  // The null default tells a missing key from one with an empty value: only the missing key gives
  // defaultValue.
  const char *value = FImpl->ini.GetValue(utf8(section).c_str(), utf8(ident).c_str(), nullptr);
  return value ? QString::fromUtf8(value) : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
  FImpl->ini.SetValue(utf8(section).c_str(), utf8(ident).c_str(), utf8(value).c_str());
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const {
  const char *value = FImpl->ini.GetValue(utf8(section).c_str(), utf8(ident).c_str(), nullptr);
  if (!value) return defaultValue;
  return parseInt32(value).value_or(defaultValue);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value) {
  FImpl->ini.SetValue(utf8(section).c_str(), utf8(ident).c_str(), std::to_string(value).c_str());
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const {
  // A missing key comes back as an empty string, which matches none of the four words and so ends
  // at defaultValue, as does text such as "yes".
  const QString value = ReadString(section, ident, QString());
  if (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  return defaultValue;
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
  FImpl->ini.SetValue(utf8(section).c_str(), utf8(ident).c_str(), value ? "1" : "0");
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const {
  const char *value = FImpl->ini.GetValue(utf8(section).c_str(), utf8(ident).c_str(), nullptr);
  if (!value) return defaultValue;
  return parseDoubleAcceptComma(value).value_or(defaultValue);
}

void TIniFile::WriteFloat(const QString &section, const QString &ident, double value) {
  FImpl->ini.SetValue(utf8(section).c_str(), utf8(ident).c_str(), formatGeneral15(value).c_str());
}

bool TIniFile::SectionExists(const QString &section) const {
  return FImpl->ini.SectionExists(utf8(section).c_str());
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const {
  return FImpl->ini.KeyExists(utf8(section).c_str(), utf8(ident).c_str());
}

void TIniFile::EraseSection(const QString &section) {
  // A null key makes SimpleIni delete the whole section with its keys.
  FImpl->ini.Delete(utf8(section).c_str(), nullptr);
}

void TIniFile::DeleteKey(const QString &section, const QString &ident) {
  // The section itself stays, even when its last key goes, because SimpleIni removes emptied
  // sections only on request.
  FImpl->ini.Delete(utf8(section).c_str(), utf8(ident).c_str());
}

QStringList TIniFile::ReadSection(const QString &section) const {
  CSimpleIniA::TNamesDepend keys;
  FImpl->ini.GetAllKeys(utf8(section).c_str(), keys);
  std::vector<CSimpleIniA::Entry> ordered(keys.begin(), keys.end());
  // GetAllKeys does not list keys in file order; nOrder holds the order in which they were loaded
  // or added.
  std::sort(ordered.begin(), ordered.end(),
            [](const auto &a, const auto &b) { return a.nOrder < b.nOrder; });
  QStringList result;
  result.reserve(static_cast<qsizetype>(ordered.size()));
  for (const auto &entry : ordered) result.append(QString::fromUtf8(entry.pItem));
  return result;
}

void TIniFile::UpdateFile() {
  std::string text;
  if (FImpl->ini.Save(text, /*a_bAddSignature=*/false) < 0)
    throw std::runtime_error("Cannot write file \"" + FPath.toStdString() + "\": INI data could not be formatted");
  // SimpleIni separates sections with two blank lines; the file has one.
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    // Drops a newline that would be the third in a row, so a run of any length shrinks to two:
    // "a=1", three newlines and "[B]" keep a single blank line between them.
    if (c == '\n' && compact.size() >= 2 && compact[compact.size() - 1] == '\n' &&
        compact[compact.size() - 2] == '\n')
      continue;
    compact += c;
  }
  const QByteArray bytes(compact.data(), static_cast<qsizetype>(compact.size()));
  // A file that already holds these bytes is left alone: settings saved unchanged (each
  // start saves them once the window's language is set) cost no write and no flush.
  QFile present(FPath);
  // The size is compared first, so a file of another length is not read. A missing file has size 0
  // and may match empty output, but then open fails and the file is still written.
  if (present.size() == bytes.size() && present.open(QIODevice::ReadOnly) && present.readAll() == bytes) return;
  writeFileAtomically(FPath, bytes);
}

}  // namespace quillon
