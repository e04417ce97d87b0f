#include "model/tracing_image.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/point_helpers.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/picture_reader.h"
#include "platform/png_codec.h"
#include "platform/task_pool.h"
#include "platform/zip_archive.h"

namespace quillon {

namespace {

// The Base64 text of the encoded picture is broken into lines of this many characters.
constexpr int kBase64LineLength = 76;

// The most an embedded picture's archive may unpack to: the largest PNG the writer makes
// of a picture within kLargestTracingImagePixels. A 16-bit picture is written with 16-bit
// samples, up to 8 bytes a pixel, and a picture of noise hardly compresses; a filter byte
// a row and deflate's framing stay far below the ninth byte. A smaller bound would refuse
// on open a picture that saved.
constexpr qint64 kLargestPictureBytes = qint64(kLargestTracingImagePixels) * 9;

constexpr const char *kDamagedPicture = "tracing image: the embedded picture cannot be read";

std::runtime_error memberFault(const char *member) {
  return std::runtime_error(std::string("tracing image: \"") + member + "\" is missing or unreadable");
}

const TJson &requiredMember(const TJson &jo, const char *member) {
  const auto it = jo.find(member);
  if (it == jo.end()) throw memberFault(member);
  return *it;
}

float requiredFloat(const TJson &jo, const char *member) {
  const TJsonRead<float> value = readJsonFloat(requiredMember(jo, member), TNonFinite::Refuse);
  if (!value) throw memberFault(member);
  return value.Value;
}

// The Base64 text of `bytes` with CR LF after every kBase64LineLength characters, written
// straight into the text (groups of lines on several threads).
QByteArray base64Lines(const QByteArray &bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr qsizetype kLineBytes = kBase64LineLength / 4 * 3;  // the bytes one line encodes
  const qsizetype lines = (bytes.size() + kLineBytes - 1) / kLineBytes;
  const qsizetype chars = (bytes.size() + 2) / 3 * 4;
  QByteArray text(chars + std::max<qsizetype>(lines - 1, 0) * 2, Qt::Uninitialized);
  char *out = text.data();
  const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
  constexpr qsizetype kLinesPerPart = 4096;
  runInParallel(int((lines + kLinesPerPart - 1) / kLinesPerPart), [&](int part) {
    const qsizetype first = part * kLinesPerPart, last = std::min(lines, first + kLinesPerPart);
    char *o = out + (first > 0 ? first * (kBase64LineLength + 2) - 2 : 0);
    for (qsizetype line = first; line < last; ++line) {
      if (line > 0) {
        *o++ = '\r';
        *o++ = '\n';
      }
      const qsizetype from = line * kLineBytes, to = std::min(bytes.size(), from + kLineBytes);
      qsizetype i = from;
      for (; i + 3 <= to; i += 3) {
        const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        *o++ = kDigits[v >> 18];
        *o++ = kDigits[(v >> 12) & 63];
        *o++ = kDigits[(v >> 6) & 63];
        *o++ = kDigits[v & 63];
      }
      if (i < to) {  // the last one or two bytes, padded
        const quint32 v = quint32(in[i]) << 16 | (i + 1 < to ? quint32(in[i + 1]) << 8 : 0u);
        *o++ = kDigits[v >> 18];
        *o++ = kDigits[(v >> 12) & 63];
        *o++ = i + 1 < to ? kDigits[(v >> 6) & 63] : '=';
        *o++ = '=';
      }
    }
  });
  return text;
}

// The bytes of Base64 text broken into lines (by CR, LF or both), or nothing when the text
// is not Base64. The lines are joined first; then parts of the text, each a whole number
// of 4-character groups, are decoded on several threads. Padding may end only the last
// part: a part before it must give all the bytes its groups stand for.
std::optional<QByteArray> decodeBase64Lines(const QByteArray &text) {
  QByteArray joined(text.size(), Qt::Uninitialized);
  char *out = joined.data();
  const char *in = text.constData(), *end = in + text.size();
  while (in < end) {
    const char *lineEnd = std::find_if(in, end, [](char c) { return c == '\r' || c == '\n'; });
    out = std::copy(in, lineEnd, out);
    in = std::find_if(lineEnd, end, [](char c) { return c != '\r' && c != '\n'; });
  }
  joined.truncate(out - joined.constData());

  constexpr qsizetype kPartChars = qsizetype(1) << 22;  // a multiple of 4
  const int parts = int(std::max<qsizetype>((joined.size() + kPartChars - 1) / kPartChars, 1));
  std::vector<QByteArray> decoded(static_cast<std::size_t>(parts));
  std::vector<char> good(static_cast<std::size_t>(parts), 0);
  runInParallel(parts, [&](int part) {
    const qsizetype from = part * kPartChars, size = std::min(kPartChars, joined.size() - from);
    QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(joined.constData() + from, size),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const bool last = part + 1 == parts;
    good[std::size_t(part)] = result && (last || result.decoded.size() == size / 4 * 3);
    decoded[std::size_t(part)] = std::move(result.decoded);
  });
  if (std::find(good.begin(), good.end(), 0) != good.end()) return std::nullopt;
  if (parts == 1) return std::move(decoded.front());
  QByteArray bytes;
  qsizetype total = 0;
  for (const QByteArray &d : decoded) total += d.size();
  bytes.reserve(total);
  for (QByteArray &d : decoded) {
    bytes.append(d);
    d = QByteArray();
  }
  return bytes;
}

}  // namespace

void TBackdrop::setBitmap(QImage bitmap) {
  FBitmap = std::move(bitmap);
  FBase64ZippedBitmap.clear();
}

void TBackdrop::loadBitmapFromFile(const QString &path) {
  QImage image;
  try {
    image = readPictureFileWithin(path, kLargestTracingImagePixels);
  } catch (const std::exception &e) {
    throw std::runtime_error("cannot read the picture " + path.toStdString() + ": " + e.what());
  }
  setBitmap(std::move(image));
}

void TBackdrop::setDPI(float dpi) {
  FDpi = dpi;
  FWidth = float(double(FBitmap.width()) / double(dpi) * 25.4);
  FHeight = float(double(FBitmap.height()) / double(dpi) * 25.4);
}

void TBackdrop::setRealSize(float w, float h) {
  const double pw = FBitmap.width(), ph = FBitmap.height();
  if (w == 0.0f) {
    FHeight = h;
    FWidth = float(pw / (ph / double(h)));
  } else if (h == 0.0f) {
    FWidth = w;
    FHeight = float(ph / (pw / double(w)));
  } else {
    FWidth = w;
    FHeight = h;
  }
  FDpi = float(pw / double(FWidth) * 25.4);
}

TRectF TBackdrop::getBoundary() const { return TRectF(0.0f, 0.0f, float(FBitmap.width()), float(FBitmap.height())); }

void TBackdrop::addCurrentStateToUndo() {
  FUndoList.push_back(TBackdropUndoValues{LeftTop, Angle, FDpi, RotationCenter});
  FRedoList.clear();
}

void TBackdrop::apply(const TBackdropUndoValues &values) {
  LeftTop = values.LeftTop;
  Angle = values.Angle;
  RotationCenter = values.RotationCenter;
  setDPI(values.Dpi);
}

TBackdropUndoValues TBackdrop::performUndo() {
  if (FUndoList.size() < 2) return kNoTracingImageStep;
  FRedoList.push_back(FUndoList.back());
  FUndoList.pop_back();
  apply(FUndoList.back());
  return FUndoList.back();
}

TBackdropUndoValues TBackdrop::performRedo() {
  if (FRedoList.empty()) return kNoTracingImageStep;
  const TBackdropUndoValues values = FRedoList.back();
  FRedoList.pop_back();
  apply(values);
  FUndoList.push_back(values);
  return values;
}

TJson TBackdrop::ToJson() {
  convertBitmapToBase64Zip();
  TJson jo = TJson::object();
  jo["fullpath"] = FullPath.toStdString();
  jo["topleft"] = pointToJson(LeftTop);
  jo["angle"] = floatToText(Angle);
  jo["rotc"] = pointToJson(RotationCenter);
  jo["dpi"] = floatToText(FDpi);
  jo["w"] = floatToText(FWidth);
  jo["h"] = floatToText(FHeight);
  jo["zipbmp"] = std::string(FBase64ZippedBitmap.constData(), std::size_t(FBase64ZippedBitmap.size()));
  return jo;
}

void TBackdrop::loadJson(const TJson &jo) {
  const TJsonRead<TPointF> topLeft = readJsonPoint(requiredMember(jo, "topleft"));
  if (!topLeft) throw memberFault("topleft");
  const float angle = requiredFloat(jo, "angle");
  const float dpi = requiredFloat(jo, "dpi");
  const float w = requiredFloat(jo, "w");
  const float h = requiredFloat(jo, "h");
  // A resolution of 0 or less would make every later size infinite; a negative size
  // places nothing.
  if (!(dpi > 0.0f)) throw memberFault("dpi");
  if (w < 0.0f) throw memberFault("w");
  if (h < 0.0f) throw memberFault("h");
  std::optional<TPointF> pivot;
  if (const auto it = jo.find("rotc"); it != jo.end()) {
    const TJsonRead<TPointF> rotc = readJsonPoint(*it);
    if (!rotc) throw memberFault("rotc");
    pivot = rotc.Value;
  }
  QByteArray encoded;
  const auto zipbmp = jo.find("zipbmp");
  if (zipbmp != jo.end()) {
    const TJsonRead<std::string_view> text = readJsonText(*zipbmp);
    if (!text) throw memberFault("zipbmp");
    encoded = QByteArray(text.Value.data(), qsizetype(text.Value.size()));
  }

  LeftTop = topLeft.Value;
  Angle = angle;
  FDpi = dpi;
  FWidth = w;
  FHeight = h;
  if (zipbmp != jo.end()) {
    FBase64ZippedBitmap = encoded;
    decodeZippedBitmap();
  }
  RotationCenter = pivot ? *pivot : TPointF(FWidth / 2.0f, FHeight / 2.0f);
}

void TBackdrop::convertBitmapToBase64Zip() {
  // A save on a worker and an auto-save on the UI thread may both ask at once: the second
  // waits for the first and takes its text.
  static std::mutex encoding;
  const std::lock_guard<std::mutex> guard(encoding);
  if (!FBase64ZippedBitmap.isEmpty()) return;
  QByteArray png;
  try {
    png = encodePng(FBitmap);
  } catch (const std::exception &e) {
    throw std::runtime_error(std::string("tracing image: the picture cannot be encoded as PNG: ") + e.what());
  }
  // PNG data deflates no further: the archive's entry holds it in stored blocks.
  QByteArray archive = zipSingleStoredEntry(QString::fromLatin1(kTracingImageZipEntryName), png);
  png = QByteArray();
  FBase64ZippedBitmap = base64Lines(archive);
}

void TBackdrop::keepEncodedFormOf(const TBackdrop &copy) {
  // Copies share the picture's pixels until one is changed, which gives it a new key.
  if (FBase64ZippedBitmap.isEmpty() && !copy.FBase64ZippedBitmap.isEmpty() && !FBitmap.isNull() &&
      FBitmap.cacheKey() == copy.FBitmap.cacheKey())
    FBase64ZippedBitmap = copy.FBase64ZippedBitmap;
}

void TBackdrop::decodeZippedBitmap() {
  if (FBase64ZippedBitmap.isEmpty()) return;
  const std::optional<QByteArray> archive = decodeBase64Lines(FBase64ZippedBitmap);
  if (!archive) throw std::runtime_error("tracing image: the embedded picture is not Base64 text");
  // Only the one entry is unpacked, and only when the archive's entries together fit;
  // its picture is decoded only when its header declares a size within the limit.
  std::optional<QByteArray> data;
  try {
    data = readSoleZipEntry(*archive, kLargestPictureBytes, kLargestPictureBytes);
    if (!data) return;
    FBitmap = readPictureWithin(*data, kLargestTracingImagePixels);
  } catch (const std::exception &) {
    throw std::runtime_error(kDamagedPicture);
  }
}

}  // namespace quillon
