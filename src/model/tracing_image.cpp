#include "model/tracing_image.h"

#include <QBuffer>

#include <optional>
#include <stdexcept>
#include <string>

#include "model/point_helpers.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/picture_reader.h"
#include "platform/zip_archive.h"

namespace quillon {

namespace {

// The Base64 text of the encoded picture is broken into lines of this many characters.
constexpr int kBase64LineLength = 76;

// The most an embedded picture's archive may unpack to: a picture within
// kLargestTracingImagePixels is never much larger as PNG than as raw 4-byte pixels.
constexpr qint64 kLargestPictureBytes = qint64(kLargestTracingImagePixels) * 4;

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
  jo["zipbmp"] = FBase64ZippedBitmap.toStdString();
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
  QString encoded;
  const auto zipbmp = jo.find("zipbmp");
  if (zipbmp != jo.end()) {
    const TJsonRead<std::string_view> text = readJsonText(*zipbmp);
    if (!text) throw memberFault("zipbmp");
    encoded = QString::fromUtf8(text.Value.data(), qsizetype(text.Value.size()));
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
  if (!FBase64ZippedBitmap.isEmpty()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!FBitmap.save(&buffer, "PNG")) throw std::runtime_error("tracing image: the picture cannot be encoded as PNG");
  const QByteArray base64 = zipSingleEntry(QString::fromLatin1(kTracingImageZipEntryName), png).toBase64();
  QByteArray text;
  text.reserve(base64.size() + base64.size() / kBase64LineLength * 2 + 2);
  for (qsizetype at = 0; at < base64.size(); at += kBase64LineLength) {
    if (at > 0) text += "\r\n";
    text += base64.mid(at, kBase64LineLength);
  }
  FBase64ZippedBitmap = QString::fromLatin1(text);
}

void TBackdrop::decodeZippedBitmap() {
  if (FBase64ZippedBitmap.isEmpty()) return;
  QByteArray text = FBase64ZippedBitmap.toLatin1();
  text.replace("\r", "").replace("\n", "");
  const QByteArray::FromBase64Result archive =
      QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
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
