// The PNG reading checked against libpng, the reference reader: every colour type and bit
// depth, with and without a transparent colour, interlaced or not, gives libpng's pixels;
// damaged chunks, zlib headers and band tables are refused or left out as libpng would.
#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/picture_reader.h"
#include "platform/png_codec.h"
#include "support/picture_refusal.h"
#include "support/png_chunks.h"

namespace quillon::test {
namespace {

constexpr double kPngReaderLimit = kPictureTestLimit;

// One kind of PNG file: IHDR's colour type and bit depth, a tRNS chunk, Adam7 interlacing.
struct TPngKind {
  int ColourType = 0, Depth = 8;
  bool Transparency = false, Interlaced = false;
};

std::string nameOf(const TPngKind &kind) {
  return "colour type " + std::to_string(kind.ColourType) + ", " + std::to_string(kind.Depth) + " bits" +
         (kind.Transparency ? ", tRNS" : "") + (kind.Interlaced ? ", interlaced" : "");
}

int samplesOf(int colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

void appendToBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(size));
}

void flushNothing(png_structp) {}

// The rows of a picture of `kind` as the file holds them: every byte differs from its
// neighbours; row 2 repeats row 0, whose first pixel is the transparent colour, and row 1
// starts with a pixel that differs from it only in its last byte.
std::vector<std::vector<png_byte>> rowsOf(const TPngKind &kind, int width, int height) {
  const std::size_t bytes = (std::size_t(width) * samplesOf(kind.ColourType) * kind.Depth + 7) / 8;
  const std::size_t pixel = std::max<std::size_t>(1, std::size_t(samplesOf(kind.ColourType) * kind.Depth / 8));
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height), std::vector<png_byte>(bytes));
  for (int y = 0; y < height; ++y)
    for (std::size_t k = 0; k < bytes; ++k) rows[std::size_t(y)][k] = png_byte(k * 37 + std::size_t(y) * 101 + 5);
  rows[2] = rows[0];
  std::copy_n(rows[0].begin(), pixel, rows[1].begin());
  rows[1][pixel - 1] ^= 1;
  return rows;
}

// What libpng is given to write.
struct TLibpngPicture {
  TPngKind Kind;
  int Width = 0, Height = 0;
  std::vector<png_bytep> Rows;
  std::vector<png_color> Palette;
  std::vector<png_byte> PaletteAlphas;
  png_color_16 Colour{};
};

void writeChunks(png_structp png, png_infop info, TLibpngPicture &picture, QByteArray *out) {
  const TPngKind &kind = picture.Kind;
  png_set_write_fn(png, out, appendToBytes, flushNothing);
  png_set_IHDR(png, info, png_uint_32(picture.Width), png_uint_32(picture.Height), kind.Depth, kind.ColourType,
               kind.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (kind.ColourType == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, picture.Palette.data(), int(picture.Palette.size()));
  if (kind.Transparency) {
    if (kind.ColourType == PNG_COLOR_TYPE_PALETTE)
      png_set_tRNS(png, info, picture.PaletteAlphas.data(), int(picture.PaletteAlphas.size()), nullptr);
    else
      png_set_tRNS(png, info, nullptr, 0, &picture.Colour);
  }
  png_write_info(png, info);
  png_write_image(png, picture.Rows.data());
  png_write_end(png, info);
}

// libpng's errors return through longjmp to here: false then.
bool writeWithLibpng(TLibpngPicture &picture, QByteArray *out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  writeChunks(png, info, picture, out);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A PNG file of `kind` written by libpng. Palettes have an entry for every index; their
// transparency gives the first four entries alphas 0, 60, 200, 255. The transparent colour
// of other pictures is their first pixel.
QByteArray libpngWritten(const TPngKind &kind, int width, int height) {
  std::vector<std::vector<png_byte>> rows = rowsOf(kind, width, height);
  TLibpngPicture picture{kind, width, height, {}, {}, {}, {}};
  for (auto &row : rows) picture.Rows.push_back(row.data());
  picture.Palette.resize(std::size_t(1) << std::min(kind.Depth, 8));
  for (std::size_t i = 0; i < picture.Palette.size(); ++i)
    picture.Palette[i] = png_color{png_byte(i * 37 + 11), png_byte(i * 91 + 3), png_byte(i * 53 + 200)};
  picture.PaletteAlphas = {0, 60, 200, 255};
  picture.PaletteAlphas.resize(std::min(picture.PaletteAlphas.size(), picture.Palette.size()));
  const png_byte *first = rows[0].data();
  const auto sample = [&](int i) {
    return kind.Depth == 16 ? png_uint_16(first[2 * i] << 8 | first[2 * i + 1])
                            : png_uint_16(kind.Depth == 8 ? first[i] : first[0] >> (8 - kind.Depth));
  };
  picture.Colour.gray = sample(0);
  picture.Colour.red = sample(0);
  picture.Colour.green = sample(1);
  picture.Colour.blue = sample(2);
  QByteArray out;
  if (!writeWithLibpng(picture, &out)) ADD_FAILURE() << "libpng cannot write " << nameOf(kind);
  return out;
}

// Hands libpng the bytes of a file from memory.
struct TPngSource {
  const QByteArray *Bytes = nullptr;
  qsizetype At = 0;
};

void readFromBytes(png_structp png, png_bytep data, png_size_t size) {
  auto *source = static_cast<TPngSource *>(png_get_io_ptr(png));
  if (qsizetype(size) > source->Bytes->size() - source->At) png_error(png, "the file ends early");
  std::memcpy(data, source->Bytes->constData() + source->At, size);
  source->At += qsizetype(size);
}

// Reads the picture as 16-bit RGBA: palettes, grey and the transparent colour expanded,
// samples below 16 bits scaled up, opaque pictures given full alpha.
void readRgba64(png_structp png, png_infop info, TPngSource *source, QImage *image) {
  png_set_read_fn(png, source, readFromBytes);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_expand_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
  EXPECT_EQ(png_get_rowbytes(png, info), std::size_t(width) * 8);
  *image = QImage(width, height, QImage::Format_RGBA64);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) png_read_row(png, image->scanLine(y), nullptr);
  png_read_end(png, nullptr);
}

// libpng's errors return through longjmp to here: false then.
bool readWithLibpng(TPngSource *source, QImage *image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  readRgba64(png, info, source, image);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The picture libpng reads from `file` (see readRgba64).
QImage libpngRead(const QByteArray &file) {
  TPngSource source{&file, 0};
  QImage image;
  if (!readWithLibpng(&source, &image)) {
    ADD_FAILURE() << "libpng cannot read the file";
    return {};
  }
  // libpng gives the samples big-endian; QRgba64 holds them in the machine's order.
  for (int y = 0; y < image.height(); ++y) {
    auto *samples = reinterpret_cast<quint16 *>(image.scanLine(y));
    for (int i = 0; i < image.width() * 4; ++i) samples[i] = qFromBigEndian(samples[i]);
  }
  return image;
}

// The first pixel where two 16-bit RGBA pictures differ, or "". Pixels of alpha 0 show
// nothing whatever their colour: Qt gives some of them black.
std::string firstDifference(const QImage &read, const QImage &expected) {
  if (read.size() != expected.size()) return "sizes differ";
  for (int y = 0; y < read.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgba64 *>(read.constScanLine(y));
    const auto *b = reinterpret_cast<const QRgba64 *>(expected.constScanLine(y));
    for (int x = 0; x < read.width(); ++x)
      if (a[x] != b[x] && (a[x].alpha() != 0 || b[x].alpha() != 0))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a[x].red()) + " " +
               std::to_string(a[x].green()) + " " + std::to_string(a[x].blue()) + " " + std::to_string(a[x].alpha()) +
               " instead of " + std::to_string(b[x].red()) + " " + std::to_string(b[x].green()) + " " +
               std::to_string(b[x].blue()) + " " + std::to_string(b[x].alpha());
  }
  return {};
}

std::string readAgainstLibpng(const QByteArray &file) {
  try {
    return firstDifference(readPictureWithin(file, kPngReaderLimit).convertToFormat(QImage::Format_RGBA64),
                           libpngRead(file));
  } catch (const std::exception &e) {
    return std::string("refused: ") + e.what();
  }
}

TEST(PngReader, EveryColourTypeAndDepthGivesLibpngsPixels) {
  const std::vector<std::pair<int, std::vector<int>>> depths = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},   {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},    {PNG_COLOR_TYPE_RGBA, {8, 16}},
  };
  int checked = 0;
  for (const auto &[colourType, typeDepths] : depths)
    for (const int depth : typeDepths)
      for (const bool transparency : {false, true})
        for (const bool interlaced : {false, true}) {
          if (transparency && (colourType & PNG_COLOR_MASK_ALPHA)) continue;  // PNG has no tRNS with alpha
          const TPngKind kind{colourType, depth, transparency, interlaced};
          SCOPED_TRACE(nameOf(kind));
          EXPECT_EQ(readAgainstLibpng(libpngWritten(kind, 13, 9)), "");
          ++checked;
        }
  EXPECT_EQ(checked, 2 * (5 * 2 + 2 * 2 + 4 * 2 + 2 + 2));
}

QByteArray withChunkEdited(const QByteArray &png, const char *type, const std::function<void(QByteArray &)> &edit,
                           bool keepCrc = false) {
  bool found = false;
  QByteArray edited = withPngChunkEdited(png, type, edit, keepCrc, &found);
  EXPECT_TRUE(found) << type;
  return edited;
}

// A picture of several bands with a different colour at almost every pixel.
QImage bandedPicture() {
  QImage image(2000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) pixels[x] = qRgb((x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255);
  }
  return image;
}

// The band table: its bands' first rows and starts.
struct TTable {
  std::vector<quint32> Rows, Starts;
};

TTable tableOf(const QByteArray &body) {
  TTable table;
  const quint32 count = qFromBigEndian<quint32>(body.constData());
  for (quint32 i = 0; i < count; ++i) {
    table.Rows.push_back(qFromBigEndian<quint32>(body.constData() + 4 + 8 * i));
    table.Starts.push_back(qFromBigEndian<quint32>(body.constData() + 8 + 8 * i));
  }
  return table;
}

QByteArray bodyOf(const TTable &table) {
  QByteArray body(qsizetype(4 + 8 * table.Rows.size()), '\0');
  qToBigEndian(quint32(table.Rows.size()), body.data());
  for (std::size_t i = 0; i < table.Rows.size(); ++i) {
    qToBigEndian(table.Rows[i], body.data() + 4 + 8 * i);
    qToBigEndian(table.Starts[i], body.data() + 8 + 8 * i);
  }
  return body;
}

TEST(PngReader, BandTablesThatCannotBeTrueAreLeftOut) {
  const QImage image = bandedPicture();
  const QByteArray png = encodePng(image);
  const qsizetype at = png.indexOf("qnBD");
  ASSERT_GT(at, 0);
  const TTable written = tableOf(png.mid(at + 4, qFromBigEndian<quint32>(png.constData() + at - 4)));
  ASSERT_GE(written.Rows.size(), 3u);
  const quint32 streamSize = qFromBigEndian<quint32>(png.constData() + png.indexOf("IDAT") - 4);
  // Bands of `count` rows each, their starts spread over the stream.
  const auto evenBands = [&](quint32 count) {
    TTable table;
    for (quint32 i = 0; i < count; ++i) {
      table.Rows.push_back(i * (quint32(image.height()) / count));
      table.Starts.push_back(2 + i * ((streamSize - 8) / count));
    }
    return table;
  };
  struct Lie {
    const char *name;
    std::function<void(TTable &)> change;
  };
  const Lie lies[] = {
      {"every start one byte off", [](TTable &t) { for (std::size_t i = 1; i < t.Starts.size(); ++i) ++t.Starts[i]; }},
      {"starts out of order", [](TTable &t) { std::swap(t.Starts[1], t.Starts[2]); }},
      {"first rows out of order", [](TTable &t) { std::swap(t.Rows[1], t.Rows[2]); }},
      {"a start beyond the stream", [](TTable &t) { t.Starts.back() = 0x7FFFFFFF; }},
      {"a first row beyond the picture", [&](TTable &t) { t.Rows.back() = quint32(image.height()); }},
      {"more bands than rows", [&](TTable &t) {
         t = TTable();
         for (quint32 i = 0; i <= quint32(image.height()); ++i) {
           t.Rows.push_back(i);
           t.Starts.push_back(2 + i);
         }
       }},
      {"bands far too small for the data", [&](TTable &t) { t = evenBands(1500); }},
  };
  for (const Lie &lie : lies) {
    SCOPED_TRACE(lie.name);
    TTable table = written;
    lie.change(table);
    const QByteArray lying = withChunkEdited(png, "qnBD", [&](QByteArray &body) { body = bodyOf(table); });
    EXPECT_EQ(readPictureWithin(lying, kPngReaderLimit), image);
  }
}

TEST(PngReader, ChunkCrcsAndTheZlibHeaderAreCheckedAsLibpngChecksThem) {
  const QImage image = bandedPicture();
  const QByteArray banded = encodePng(image);
  // 8-bit RGB without a band table (read here) and grey (read by Qt).
  const QByteArray plain = libpngWritten({PNG_COLOR_TYPE_RGB, 8, false, false}, 40, 30);
  const QByteArray grey = libpngWritten({PNG_COLOR_TYPE_GRAY, 8, false, false}, 40, 30);
  const auto damage = [](QByteArray &data) { data[data.size() / 2] = char(data[data.size() / 2] ^ 0x10); };
  // A zlib header whose check bits hold for its first byte and the flags `flags`.
  const auto header = [](uchar first, uchar flags) {
    while ((first * 256 + flags) % 31 != 0) ++flags;
    return [=](QByteArray &data) {
      data[0] = char(first);
      data[1] = char(flags);
    };
  };
  struct Case {
    const char *name;
    QByteArray file;
    const char *refusal;  // nullptr: read; else refused with a text holding it
  };
  const Case cases[] = {
      {"image data failing its CRC, with bands", withChunkEdited(banded, "IDAT", damage, true), "CRC"},
      {"image data failing its CRC, read here", withChunkEdited(plain, "IDAT", damage, true), "CRC"},
      {"image data failing its CRC, read by Qt", withChunkEdited(grey, "IDAT", damage, true), ""},
      {"a header failing its CRC", withChunkEdited(banded, "IHDR", damage, true), "CRC"},
      {"a band table failing its CRC", withChunkEdited(banded, "qnBD", damage, true), nullptr},
      {"a zlib header of another method, with bands", withChunkEdited(banded, "IDAT", header(0x79, 0)),
       "damaged image data"},
      {"a zlib header of a 64 KB window, with bands", withChunkEdited(banded, "IDAT", header(0x88, 0)),
       "damaged image data"},
      {"a zlib header asking for a dictionary, with bands", withChunkEdited(banded, "IDAT", header(0x78, 0x20)),
       "damaged image data"},
      {"a zlib header with wrong check bits, with bands",
       withChunkEdited(banded, "IDAT", [](QByteArray &d) { d[1] = char(d[1] ^ 1); }), "damaged image data"},
      {"a zlib header with wrong check bits, read here",
       withChunkEdited(plain, "IDAT", [](QByteArray &d) { d[1] = char(d[1] ^ 1); }), "damaged image data"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal = pictureRefusal(c.file);
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_NE(refusal, "");
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
  }
  // A transparent colour whose chunk fails its CRC is left out, by libpng as here.
  const QByteArray keyed = libpngWritten({PNG_COLOR_TYPE_RGB, 8, true, false}, 13, 9);
  EXPECT_EQ(readAgainstLibpng(withChunkEdited(keyed, "tRNS", damage, true)), "");
}

}  // namespace
}  // namespace quillon::test
