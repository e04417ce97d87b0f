#include "platform/png_codec.h"

#include <QBuffer>
#include <QImageWriter>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/task_pool.h"

namespace quillon {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kSignatureSize = 8;
// The private chunk listing the bands: its first letters say ancillary and private, its
// last that an editor which changes the image data must drop it.
constexpr char kBandChunk[] = "qnBD";
// Rows are grouped into bands of about this many bytes of image data.
constexpr qsizetype kBandBytes = qsizetype(4) << 20;
// The PNG filter types.
enum : uchar { kFilterNone = 0, kFilterSub = 1, kFilterUp = 2, kFilterAverage = 3, kFilterPaeth = 4 };
// The colour types this reader and the writer take: RGB and RGBA.
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;

// The writer's progress hook (setPngProgressHook).
std::function<void(const TPngBandProgress &)> progressHook;

void reportProgress(int first, int rows, qint64 bytes) {
  if (progressHook) progressHook(TPngBandProgress{first, rows, bytes});
}

std::runtime_error damaged(const char *what) { return std::runtime_error(std::string("the PNG picture ") + what); }

quint32 bigEndian32(const uchar *p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

void appendBigEndian32(QByteArray &out, quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(b, 4);
}

void appendChunk(QByteArray &out, const char *type, QByteArrayView data) {
  appendBigEndian32(out, quint32(data.size()));
  const qsizetype typeAt = out.size();
  out.append(type, 4);
  out.append(data.data(), data.size());
  const uLong crc = crc32_z(0, reinterpret_cast<const Bytef *>(out.constData() + typeAt), z_size_t(data.size() + 4));
  appendBigEndian32(out, quint32(crc));
}

int channelsOf(int colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

qint64 rowBytes(qint64 width, int channels, int depth) { return (width * channels * depth + 7) / 8; }

// The bytes the rows of a picture take inflated, filter bytes included, with or without
// the seven passes of interlacing.
qint64 rawBytesOf(quint32 width, quint32 height, int channels, int depth, bool interlaced) {
  if (!interlaced) return qint64(height) * (1 + rowBytes(width, channels, depth));
  static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  qint64 total = 0;
  for (const auto &pass : kPasses) {
    const qint64 w = (qint64(width) - pass[0] + pass[2] - 1) / pass[2];
    const qint64 h = (qint64(height) - pass[1] + pass[3] - 1) / pass[3];
    if (w > 0 && h > 0) total += h * (1 + rowBytes(w, channels, depth));
  }
  return total;
}

// The chunks of a PNG file that the reading needs.
struct TPngChunks {
  TPngLayout Layout;
  std::vector<QByteArrayView> ImageData;  // the IDAT chunks' data, in order
  QByteArrayView Bands;                   // the band chunk's data, when present
};

// Whether a chunk's stored CRC is that of its type and data.
bool crcHolds(const uchar *chunk, quint32 length) {
  const uLong crc = crc32_z(0, chunk + 4, z_size_t(length) + 4);
  return bigEndian32(chunk + 8 + length) == quint32(crc);
}

// The chunks of the file. Like libpng, a critical chunk (its type's first letter upper
// case) that fails its CRC makes the file damaged, and an ancillary one that fails it is
// left out. The image data's CRCs, a pass over the whole file, are left to
// checkImageDataCrcs (libpng checks them when Qt's reader decodes the picture).
TPngChunks readChunks(QByteArrayView bytes) {
  if (!isPng(bytes)) throw damaged("has no PNG signature");
  TPngChunks chunks;
  const auto *data = reinterpret_cast<const uchar *>(bytes.data());
  qsizetype at = kSignatureSize;
  bool header = false;
  while (at + 12 <= bytes.size()) {
    const quint32 length = bigEndian32(data + at);
    if (qint64(length) > qint64(bytes.size() - at - 12)) throw damaged("has a chunk cut short");
    const QByteArrayView type(bytes.data() + at + 4, 4);
    const QByteArrayView body(bytes.data() + at + 8, qsizetype(length));
    const qsizetype chunkAt = at;
    at += 12 + qsizetype(length);
    const bool critical = (type[0] & 0x20) == 0;
    if (type != "IDAT" && !crcHolds(data + chunkAt, length)) {
      if (critical) throw damaged("has a chunk that fails its CRC");
      continue;
    }
    if (!header) {
      if (type != "IHDR" || length != 13) throw damaged("does not start with its header");
      header = true;
      const auto *h = reinterpret_cast<const uchar *>(body.data());
      TPngLayout &l = chunks.Layout;
      l.Width = bigEndian32(h);
      l.Height = bigEndian32(h + 4);
      l.Depth = h[8];
      l.ColourType = h[9];
      l.Interlaced = h[12] != 0;
      if (l.Width == 0 || l.Height == 0 || channelsOf(l.ColourType) == 0) throw damaged("has an invalid header");
      // PNG allows at most 2^31 - 1 pixels a side; a header beyond that, or one whose rows
      // would not fit a 64-bit byte count, is damaged (and far beyond any picture read here).
      const double rowsBytes = double(l.Height) * (1.0 + double(l.Width) * channelsOf(l.ColourType) * l.Depth / 8.0);
      if (l.Width > 0x7fffffffu || l.Height > 0x7fffffffu || rowsBytes > 0x1p60)
        throw damaged("has an invalid header");
      l.NeedsQt = l.Depth != 8 || (l.ColourType != kColourRgb && l.ColourType != kColourRgba) || l.Interlaced;
      l.RawBytes = rawBytesOf(l.Width, l.Height, channelsOf(l.ColourType), l.Depth, l.Interlaced);
      continue;
    }
    if (type == "IDAT") {
      chunks.ImageData.push_back(body);
    } else if (type == "IEND") {
      break;
    } else if (type == kBandChunk) {
      chunks.Bands = body;
    } else if (type == "tRNS") {
      chunks.Layout.NeedsQt = true;
      chunks.Layout.TransparencyAt = chunkAt;
      chunks.Layout.TransparencyEnd = at;
    } else if (type == "gAMA" || type == "cHRM" || type == "sRGB" || type == "iCCP" ||
               type == "sBIT") {
      chunks.Layout.NeedsQt = true;
    }
  }
  if (!header) throw damaged("has no header");
  if (chunks.ImageData.empty()) throw damaged("has no image data");
  return chunks;
}

void checkImageDataCrcs(const TPngChunks &chunks) {
  for (const QByteArrayView body : chunks.ImageData)
    if (!crcHolds(reinterpret_cast<const uchar *>(body.data()) - 8, quint32(body.size())))
      throw damaged("has a chunk that fails its CRC");
}

// Throws unless the image data starts with the header of a zlib stream as PNG has it:
// Deflate, a window of at most 32 KB, no preset dictionary, its check bits right. zlib
// checks the same when it inflates the stream whole; the bands are inflated without it.
void checkZlibHeader(QByteArrayView stream) {
  if (stream.size() < 2) throw damaged("has damaged image data");
  const auto method = uchar(stream[0]), flags = uchar(stream[1]);
  if ((method & 0x0F) != Z_DEFLATED || (method >> 4) > 7 || (flags & 0x20) != 0 || (method * 256 + flags) % 31 != 0)
    throw damaged("has damaged image data");
}

// Inflates `pieces` (one stream, given in parts) into exactly `size` bytes at `out`.
// Throws when the stream is damaged, gives fewer bytes, or gives more (data that runs on
// after the last row is refused as soon as its first byte comes out, whatever its
// length). `raw` streams have no zlib header and trailer. The input left unread when the
// stream ended is returned.
qsizetype inflateExactly(const std::vector<QByteArrayView> &pieces, bool raw, uchar *out, qint64 size) {
  z_stream zs{};
  if (inflateInit2(&zs, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK) throw std::runtime_error("zlib cannot start");
  const std::unique_ptr<z_stream, int (*)(z_stream *)> owner(&zs, &inflateEnd);
  uchar spare[64];
  bool full = false;
  qint64 written = 0;
  zs.next_out = out;
  const auto giveOutput = [&] {
    // zlib counts in 32 bits: the output is handed over in parts.
    const qint64 left = size - written;
    zs.avail_out = uInt(std::min<qint64>(left, qint64(1) << 30));
  };
  giveOutput();
  qsizetype unread = 0;
  bool ended = false;
  for (std::size_t p = 0; p < pieces.size() && !ended; ++p) {
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(pieces[p].data()));
    qsizetype pieceLeft = pieces[p].size();
    while (!ended) {
      if (zs.avail_in == 0) {
        if (pieceLeft == 0) break;
        const qsizetype take = std::min<qsizetype>(pieceLeft, qsizetype(1) << 30);
        zs.avail_in = uInt(take);
        pieceLeft -= take;
      }
      const uInt outBefore = zs.avail_out;
      const int ret = inflate(&zs, Z_NO_FLUSH);
      if (!full) {
        written += outBefore - zs.avail_out;
      } else if (zs.avail_out < sizeof spare) {
        throw damaged("has image data that runs on after its last row");
      }
      if (ret == Z_STREAM_END) {
        ended = true;
        unread = qsizetype(zs.avail_in) + pieceLeft;
        for (std::size_t q = p + 1; q < pieces.size(); ++q) unread += pieces[q].size();
      } else if (ret == Z_BUF_ERROR) {
        if (zs.avail_in != 0 && zs.avail_out != 0) throw damaged("has damaged image data");
      } else if (ret != Z_OK) {
        throw damaged("has damaged image data");
      }
      if (!full && zs.avail_out == 0) {
        if (written < size) {
          giveOutput();
        } else {
          full = true;
          zs.next_out = spare;
          zs.avail_out = sizeof spare;
        }
      }
    }
  }
  if (written < size) throw damaged("has image data that ends early");
  return unread;
}

// The bands of the picture's image data: where each starts in the stream and its first
// row. None when the chunk is absent or cannot describe this stream: fewer than two bands,
// more bands than rows or than the image data has room for, first rows or starts out of
// order, a start beyond the stream.
struct TBand {
  quint32 FirstRow = 0, Rows = 0;
  qsizetype Start = 0, End = 0;
};

// Bands smaller than this, on average, are not worth a thread each: the writer's are far
// larger (kBandBytes). A table of more is refused before anything is inflated, so that a
// table of millions of tiny bands costs nothing.
constexpr qint64 kSmallestBandBytes = qint64(64) << 10;

std::vector<TBand> bandsOf(QByteArrayView table, const TPngLayout &layout, qsizetype streamSize) {
  std::vector<TBand> bands;
  if (table.size() < 4) return {};
  const auto *t = reinterpret_cast<const uchar *>(table.data());
  const quint32 count = bigEndian32(t);
  const quint32 height = layout.Height;
  if (count < 2 || qint64(table.size()) != 4 + qint64(count) * 8 || count > height ||
      count > 1 + layout.RawBytes / kSmallestBandBytes)
    return {};
  bands.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    TBand band;
    band.FirstRow = bigEndian32(t + 4 + i * 8);
    band.Start = qsizetype(bigEndian32(t + 8 + i * 8));
    if (i == 0 ? (band.FirstRow != 0 || band.Start != 2)
               : (band.FirstRow <= bands.back().FirstRow || band.Start <= bands.back().Start))
      return {};
    bands.push_back(band);
  }
  if (bands.back().FirstRow >= height || bands.back().Start >= streamSize - 4) return {};
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const bool last = i + 1 == bands.size();
    bands[i].Rows = (last ? height : bands[i + 1].FirstRow) - bands[i].FirstRow;
    bands[i].End = last ? streamSize - 4 : bands[i + 1].Start;
  }
  return bands;
}

uchar paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uchar(a);
  if (pb <= pc) return uchar(b);
  return uchar(c);
}

// Undoes the filter of one row in place; `prior` is the row above, unfiltered (zeros for
// the first).
void unfilterRow(uchar filter, uchar *row, const uchar *prior, qsizetype length, int bpp) {
  switch (filter) {
    case kFilterNone: break;
    case kFilterSub:
      for (qsizetype i = bpp; i < length; ++i) row[i] = uchar(row[i] + row[i - bpp]);
      break;
    case kFilterUp:
      for (qsizetype i = 0; i < length; ++i) row[i] = uchar(row[i] + prior[i]);
      break;
    case kFilterAverage:
      for (qsizetype i = 0; i < bpp; ++i) row[i] = uchar(row[i] + prior[i] / 2);
      for (qsizetype i = bpp; i < length; ++i) row[i] = uchar(row[i] + (row[i - bpp] + prior[i]) / 2);
      break;
    case kFilterPaeth:
      for (qsizetype i = 0; i < bpp; ++i) row[i] = uchar(row[i] + prior[i]);
      for (qsizetype i = bpp; i < length; ++i) row[i] = uchar(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
      break;
    default: throw damaged("has a row with an unknown filter");
  }
}

// The bytes of a picture's row as the file holds them (RGB or RGBA).
void rowBytesOfImage(const QImage &image, int y, int bpp, uchar *out) {
  const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
  for (int x = 0; x < image.width(); ++x, out += bpp) {
    out[0] = uchar(qRed(pixels[x]));
    out[1] = uchar(qGreen(pixels[x]));
    out[2] = uchar(qBlue(pixels[x]));
    if (bpp == 4) out[3] = uchar(qAlpha(pixels[x]));
  }
}

// Where the rows of the picture being decoded go: its first row and the step to the next,
// taken once before the bands are placed on several threads. QImage::scanLine() may not
// be called there: it detaches the picture when shared and counts every call in a field
// of the picture that is not atomic.
struct TRowsOut {
  uchar *First = nullptr;
  qsizetype Step = 0;
};

// Unfilters the rows of a band (inflated at `raw`) and puts them into the picture at `out`.
// The row above the band is taken from the picture when the band's first row needs it.
void placeBand(const QImage &image, const TRowsOut &out, uchar *raw, quint32 firstRow, quint32 rows, int bpp) {
  const int width = image.width();
  const qsizetype length = qsizetype(width) * bpp, stride = length + 1;
  std::vector<uchar> above(std::size_t(length), 0);
  if (firstRow > 0 && raw[0] != kFilterNone && raw[0] != kFilterSub) rowBytesOfImage(image, int(firstRow) - 1, bpp, above.data());
  const uchar *prior = above.data();
  for (quint32 r = 0; r < rows; ++r) {
    uchar *row = raw + qsizetype(r) * stride;
    unfilterRow(row[0], row + 1, prior, length, bpp);
    prior = row + 1;
    auto *pixels = reinterpret_cast<QRgb *>(out.First + qsizetype(firstRow + r) * out.Step);
    const uchar *p = row + 1;
    if (bpp == 3) {
      for (int x = 0; x < width; ++x, p += 3) pixels[x] = qRgb(p[0], p[1], p[2]);
    } else {
      for (int x = 0; x < width; ++x, p += 4) pixels[x] = qRgba(p[0], p[1], p[2], p[3]);
    }
  }
}

// How far a filtered byte, read as a signed number, is from 0: the smaller the bytes of a
// filtered row, the better the filter predicted it (libpng's measure).
inline int magnitude(int filtered) {
  filtered &= 255;
  return filtered < 128 ? filtered : 256 - filtered;
}

// The Paeth predictor without branches, so that the loops below are vectorised.
inline int paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The loops over a row take blocks of this many bytes, a count the compiler can vectorise
// at -O2; the bytes left over are taken one by one.
constexpr qsizetype kBlock = 32;

// The bytes of `row` filtered by `filter` into `out`; `prior` is the row above
// (null for a band's first row, which takes None or Sub only).
void filterRow(uchar filter, const uchar *row, const uchar *prior, qsizetype length, int bpp, uchar *out) {
  const qsizetype lead = std::min<qsizetype>(bpp, length);  // the bytes with no left neighbour
  switch (filter) {
    case kFilterNone: std::memcpy(out, row, std::size_t(length)); return;
    case kFilterSub: std::memcpy(out, row, std::size_t(lead)); break;
    case kFilterUp:
    case kFilterPaeth:
      for (qsizetype i = 0; i < lead; ++i) out[i] = uchar(row[i] - prior[i]);
      break;
    case kFilterAverage:
      for (qsizetype i = 0; i < lead; ++i) out[i] = uchar(row[i] - prior[i] / 2);
      break;
    default: return;
  }
  qsizetype i = lead;
  for (; i + kBlock <= length; i += kBlock) {
    const uchar *x = row + i, *a = row + i - bpp;
    uchar *o = out + i;
    switch (filter) {
      case kFilterSub:
        for (qsizetype k = 0; k < kBlock; ++k) o[k] = uchar(x[k] - a[k]);
        break;
      case kFilterUp:
        for (qsizetype k = 0; k < kBlock; ++k) o[k] = uchar(x[k] - prior[i + k]);
        break;
      case kFilterAverage:
        for (qsizetype k = 0; k < kBlock; ++k) o[k] = uchar(x[k] - ((a[k] + prior[i + k]) >> 1));
        break;
      default:
        for (qsizetype k = 0; k < kBlock; ++k) o[k] = uchar(x[k] - paethPredictor(a[k], prior[i + k], prior[i + k - bpp]));
        break;
    }
  }
  for (; i < length; ++i) {
    const int x = row[i], a = row[i - bpp];
    switch (filter) {
      case kFilterSub: out[i] = uchar(x - a); break;
      case kFilterUp: out[i] = uchar(x - prior[i]); break;
      case kFilterAverage: out[i] = uchar(x - ((a + prior[i]) >> 1)); break;
      default: out[i] = uchar(x - paethPredictor(a, prior[i], prior[i - bpp])); break;
    }
  }
}

// The filter that predicts `row` best by libpng's measure (the smallest sum of the filtered
// bytes' magnitudes; the first of equals in filter order), all five measured in one pass.
// A band's first row (no `prior`) takes None or Sub.
uchar bestFilter(const uchar *row, const uchar *prior, qsizetype length, int bpp) {
  quint64 none = 0, sub = 0, up = 0, average = 0, paeth = 0;
  const qsizetype lead = std::min<qsizetype>(bpp, length);
  for (qsizetype i = 0; i < lead; ++i) {
    none += quint64(magnitude(row[i]));
    if (prior != nullptr) {
      up += quint64(magnitude(row[i] - prior[i]));
      average += quint64(magnitude(row[i] - prior[i] / 2));
    }
  }
  sub = none;
  paeth = up;
  qsizetype i = lead;
  if (prior == nullptr) {
    for (; i < length; ++i) {
      none += quint64(magnitude(row[i]));
      sub += quint64(magnitude(row[i] - row[i - bpp]));
    }
    return sub < none ? kFilterSub : kFilterNone;
  }
  for (; i + kBlock <= length; i += kBlock) {
    const uchar *x = row + i, *a = row + i - bpp, *b = prior + i, *c = prior + i - bpp;
    unsigned n = 0, s = 0, u = 0, v = 0, p = 0;
    for (qsizetype k = 0; k < kBlock; ++k) {
      n += unsigned(magnitude(x[k]));
      s += unsigned(magnitude(x[k] - a[k]));
      u += unsigned(magnitude(x[k] - b[k]));
      v += unsigned(magnitude(x[k] - ((a[k] + b[k]) >> 1)));
      p += unsigned(magnitude(x[k] - paethPredictor(a[k], b[k], c[k])));
    }
    none += n;
    sub += s;
    up += u;
    average += v;
    paeth += p;
  }
  for (; i < length; ++i) {
    const int x = row[i], a = row[i - bpp], b = prior[i], c = prior[i - bpp];
    none += quint64(magnitude(x));
    sub += quint64(magnitude(x - a));
    up += quint64(magnitude(x - b));
    average += quint64(magnitude(x - ((a + b) >> 1)));
    paeth += quint64(magnitude(x - paethPredictor(a, b, c)));
  }
  const quint64 sums[] = {none, sub, up, average, paeth};
  return uchar(std::min_element(std::begin(sums), std::end(sums)) - std::begin(sums));
}

// The filtered bytes of rows [first, first + rows) of a 32-bit picture, each row by the
// filter that predicts it best (the band's first row by None or Sub: it needs no row of
// another band). Choosing per row as libpng does stores photos and scans 5 to 20 % smaller
// than Up on every row.
void filterBand(const QImage &image, int first, int rows, int bpp, uchar *out) {
  const qsizetype length = qsizetype(image.width()) * bpp, stride = length + 1;
  std::vector<uchar> previous(std::size_t(length), 0), current(std::size_t(length), 0);
  for (int r = 0; r < rows; ++r) {
    if (r % 64 == 0) throwIfStopRequested();
    rowBytesOfImage(image, first + r, bpp, current.data());
    const uchar *prior = r == 0 ? nullptr : previous.data();
    uchar *filtered = out + qsizetype(r) * stride;
    filtered[0] = bestFilter(current.data(), prior, length, bpp);
    filterRow(filtered[0], current.data(), prior, length, bpp, filtered + 1);
    std::swap(previous, current);
    reportProgress(first, r + 1, 0);
  }
}

// How a band is deflated: by ISA-L (Intel's deflate, at its level 3), or by zlib at its
// level and strategy, for the fast levels (1 to 3) with the longest chain of earlier
// matches searched, when not the level's own (0).
struct TPacking {
  int Level = 6;
  int Strategy = Z_DEFAULT_STRATEGY;
  int Chain = 0;
  bool Isal = false;
};

// Starts raw Deflate with `packing` on `zs`. A chain of its own keeps level 3's other
// settings but for the longest match inserted whole into the table (16 bytes, level 3's 6):
// grain packs about 1 % smaller that way at the same cost.
void startDeflate(z_stream &zs, TPacking packing) {
  if (deflateInit2(&zs, packing.Level, Z_DEFLATED, -MAX_WBITS, 8, packing.Strategy) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  if (packing.Chain > 0 && deflateTune(&zs, 4, 16, 32, packing.Chain) != Z_OK) {
    deflateEnd(&zs);
    throw std::runtime_error("zlib cannot start");
  }
}

#if defined(__x86_64__)
__attribute__((target("avx"))) void clearUpperVectors() { _mm256_zeroupper(); }
#endif

// ISA-L's AVX-512 routines return with the upper halves of the vector registers in use:
// the SSE code that runs next on the thread (the row filters) then runs 2.5 times slower,
// until they are cleared. Called after each ISA-L call.
void afterIsal() {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) clearUpperVectors();
#endif
}

// The bytes ISA-L may write for `size` bytes: at worst stored blocks of up to 64 KB, five
// bytes of header each, and the empty stored block that ends a band.
qsizetype isalBound(qsizetype size) { return size + 5 * (size / 65535 + 2) + 16; }

// Raw Deflate of `data` by ISA-L at its level 3 into `out` (room for isalBound bytes),
// within a window of 32 KB (the one the zlib header declares). `last` ends the stream with
// the final block; else the data ends on a byte boundary with an empty stored block and
// no match reaches back before it, so that more data can follow from a fresh start. The
// bytes written; throws when ISA-L fails.
qsizetype isalDeflate(const uchar *data, qsizetype size, bool last, uchar *out) {
  std::unique_ptr<uint8_t[]> levelBuffer(new uint8_t[ISAL_DEF_LVL3_DEFAULT]);
  isal_zstream zs;
  isal_deflate_stateless_init(&zs);
  zs.level = 3;
  zs.level_buf = levelBuffer.get();
  zs.level_buf_size = ISAL_DEF_LVL3_DEFAULT;
  zs.hist_bits = 15;
  zs.next_in = const_cast<uchar *>(data);
  zs.avail_in = uint32_t(size);
  zs.next_out = out;
  zs.avail_out = uint32_t(isalBound(size));
  zs.end_of_stream = last ? 1 : 0;
  zs.flush = last ? NO_FLUSH : FULL_FLUSH;
  const int ret = isal_deflate_stateless(&zs);
  afterIsal();
  if (ret != COMP_OK || zs.avail_in != 0) throw std::runtime_error("ISA-L cannot compress the picture");
  return qsizetype(zs.total_out);
}

// The bytes `data` deflates to with `packing`.
qsizetype deflatedSize(const uchar *data, qsizetype size, TPacking packing) {
  if (packing.Isal) {
    std::unique_ptr<uchar[]> out(new uchar[std::size_t(isalBound(size))]);
    return isalDeflate(data, size, true, out.get());
  }
  z_stream zs{};
  startDeflate(zs, packing);
  const std::unique_ptr<z_stream, int (*)(z_stream *)> owner(&zs, &deflateEnd);
  std::vector<uchar> out(deflateBound(&zs, uLong(size)));
  zs.next_in = const_cast<uchar *>(data);
  zs.avail_in = uInt(size);
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib cannot compress the picture");
  return qsizetype(out.size() - zs.avail_out);
}

// How many pieces of a band choose its packing, and the bytes of each.
constexpr int kPieces = 3;
constexpr qsizetype kPieceBytes = qsizetype(32) << 10;
// The bytes of the stretch on which ISA-L must also pack no larger than zlib's choice.
constexpr qsizetype kStretchBytes = qsizetype(256) << 10;

// How a filtered band is deflated, chosen on pieces of it: its top, its middle and its
// bottom (a band of no more than the pieces' bytes is its own piece), their packed sizes
// added up, so that the pieces that pack largest weigh most. Where the pieces pack to less
// than a tenth of their bytes (text, drawings, flat colours, paper), level 6 (the level of
// libpng's default and so of Qt's writer) costs little there, where level 3 would store
// text and drawings 10 to 40 % larger: their matches lie far apart. Where matches of earlier
// bytes gain little (the grain of real photos and scans leaves few), the band is deflated
// with run-lengths only (Z_RLE): within 2 % of level 6 on the pieces, and several times
// faster. Otherwise level 3 searching chains of 24 matches, where it comes within 5 % of
// level 6 (the grain of photos that a JPEG file smoothed: level 6 takes four to five times
// its time there; zlib's level 3 searches 32, for 1 % less at 15 % more time), else level 6.
// ISA-L then takes the band where it packs each piece no larger than zlib's choice, and a
// stretch of kStretchBytes from the band's middle too: three to five times faster than
// run-lengths, it matches them on the heavy grain of real photos and on noise, but stores a
// JPEG-smoothed camera photo 4 % larger than level 3 and text 25 % and more larger than
// level 6. Each piece on its own, since a piece of noise packs alike under every packing and
// would outweigh the others in a sum (rows of hidden noise above a page of text: ISA-L won
// the noise by 300 bytes and packed the page 4 % larger). The stretch, since against zlib
// ISA-L packs 32 KB better than it packs more: on grain 1 % larger than level 3 on 32 KB,
// 2.4 % from 256 KB on.
TPacking packingOf(const uchar *filtered, qsizetype size) {
  struct TPiece {
    qsizetype Start = 0, Size = 0;
  };
  std::vector<TPiece> pieces;
  if (size <= kPieces * kPieceBytes) {
    pieces.push_back({0, size});
  } else {
    for (int p = 0; p < kPieces; ++p) pieces.push_back({(size - kPieceBytes) * p / (kPieces - 1), kPieceBytes});
  }
  // The packed size of each piece, and their sum.
  const auto packed = [&](TPacking packing) {
    std::vector<qsizetype> sizes;
    for (const TPiece &piece : pieces) sizes.push_back(deflatedSize(filtered + piece.Start, piece.Size, packing));
    return sizes;
  };
  const auto sum = [](const std::vector<qsizetype> &sizes) {
    double total = 0.0;
    for (const qsizetype piece : sizes) total += double(piece);
    return total;
  };
  const TPacking full{6, Z_DEFAULT_STRATEGY};
  std::vector<qsizetype> chosenSizes = packed(full);
  const double fullSize = sum(chosenSizes);
  double pieceBytes = 0.0;
  for (const TPiece &piece : pieces) pieceBytes += double(piece.Size);
  if (fullSize < 0.1 * pieceBytes) return full;
  TPacking chosen = full;
  const TPacking runs{6, Z_RLE};
  const TPacking fast{3, Z_DEFAULT_STRATEGY, 24};
  if (std::vector<qsizetype> runsSizes = packed(runs); sum(runsSizes) <= 1.02 * fullSize) {
    chosen = runs;
    chosenSizes = std::move(runsSizes);
  } else if (std::vector<qsizetype> fastSizes = packed(fast); sum(fastSizes) <= 1.05 * fullSize) {
    chosen = fast;
    chosenSizes = std::move(fastSizes);
  }
  const TPacking isal{0, 0, 0, true};
  const std::vector<qsizetype> isalSizes = packed(isal);
  for (std::size_t p = 0; p < pieces.size(); ++p)
    if (isalSizes[p] > chosenSizes[p]) return chosen;
  if (size <= kPieces * kPieceBytes) return isal;  // the piece is the band
  const qsizetype stretch = std::min(size, kStretchBytes);
  const uchar *middle = filtered + (size - stretch) / 2;
  return deflatedSize(middle, stretch, isal) <= deflatedSize(middle, stretch, chosen) ? isal : chosen;
}

// One band compressed: raw Deflate data ending on a byte boundary (or with the final
// block for the last band), and the Adler-32 checksum of its filtered bytes.
struct TDeflatedBand {
  QByteArray Data;
  uLong Adler = 1;
  qsizetype RawSize = 0;
};

TDeflatedBand deflateBand(const QImage &image, int first, int rows, int bpp, bool last) {
  const qsizetype stride = qsizetype(image.width()) * bpp + 1;
  const qsizetype size = stride * rows;
  std::unique_ptr<uchar[]> filtered(new uchar[std::size_t(size)]);
  filterBand(image, first, rows, bpp, filtered.get());
  const TPacking packing = packingOf(filtered.get(), size);
  TDeflatedBand band;
  band.RawSize = size;
  band.Adler = isal_adler32(1, filtered.get(), uint64_t(size));
  afterIsal();
  if (packing.Isal) {
    band.Data.resize(isalBound(size));
    band.Data.resize(isalDeflate(filtered.get(), size, last, reinterpret_cast<uchar *>(band.Data.data())));
    return band;
  }
  z_stream zs{};
  startDeflate(zs, packing);
  const std::unique_ptr<z_stream, int (*)(z_stream *)> owner(&zs, &deflateEnd);
  band.Data.resize(qsizetype(deflateBound(&zs, uLong(size))) + 16);
  zs.next_in = filtered.get();
  zs.next_out = reinterpret_cast<Bytef *>(band.Data.data());
  zs.avail_out = uInt(band.Data.size());
  // Fed in pieces, so that work asked to stop ends within one piece.
  constexpr qsizetype kDeflatePiece = qsizetype(1) << 20;
  qsizetype left = size;
  for (; left > kDeflatePiece; left -= kDeflatePiece) {
    throwIfStopRequested();
    zs.avail_in = uInt(kDeflatePiece);
    if (deflate(&zs, Z_NO_FLUSH) != Z_OK || zs.avail_in != 0 || zs.avail_out == 0)
      throw std::runtime_error("zlib cannot compress the picture");
    reportProgress(first, rows, size - left + kDeflatePiece);
  }
  throwIfStopRequested();
  zs.avail_in = uInt(left);
  const int ret = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
  if ((last && ret != Z_STREAM_END) || (!last && ret != Z_OK) || zs.avail_in != 0 || zs.avail_out == 0)
    throw std::runtime_error("zlib cannot compress the picture");
  reportProgress(first, rows, size);
  band.Data.resize(band.Data.size() - qsizetype(zs.avail_out));
  return band;
}

// Whether every pixel of a 32-bit picture is opaque, its rows looked at on several threads.
bool isOpaque(const QImage &image) {
  if (!image.hasAlphaChannel()) return true;
  constexpr int kRowsPerPart = 256;
  std::atomic<bool> opaque{true};
  runInParallel((image.height() + kRowsPerPart - 1) / kRowsPerPart, [&](int part) {
    const int last = std::min(image.height(), (part + 1) * kRowsPerPart);
    for (int y = part * kRowsPerPart; y < last && opaque.load(std::memory_order_relaxed); ++y) {
      const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
      if (!std::all_of(pixels, pixels + image.width(), [](QRgb p) { return qAlpha(p) == 255; }))
        opaque.store(false, std::memory_order_relaxed);
    }
  });
  return opaque;
}

// Inflates the bands of `stream` into the picture, each on its own thread; a band whose
// first row leans on the row above waits for the bands before it. Throws when a band
// does not give its rows exactly or the whole fails its checksum; once a band has failed,
// no other band starts.
void decodeBands(QImage &image, QByteArrayView stream, const std::vector<TBand> &bands, int bpp) {
  checkZlibHeader(stream);
  const qsizetype stride = qsizetype(image.width()) * bpp + 1;
  const TRowsOut out{image.bits(), image.bytesPerLine()};
  std::vector<std::unique_ptr<uchar[]>> waiting(bands.size());
  std::vector<uLong> adlers(bands.size(), 1);
  std::atomic<bool> failed{false};
  runInParallel(int(bands.size()), [&](int b) {
    if (failed.load(std::memory_order_relaxed)) return;
    try {
      const TBand &band = bands[std::size_t(b)];
      const qint64 size = qint64(band.Rows) * stride;
      std::unique_ptr<uchar[]> raw(new uchar[std::size_t(size)]);
      const bool last = std::size_t(b) + 1 == bands.size();
      const qsizetype unread =
          inflateExactly({stream.sliced(band.Start, band.End - band.Start + (last ? 4 : 0))}, true, raw.get(), size);
      if (unread != (last ? 4 : 0)) throw damaged("has bands that do not match its image data");
      adlers[std::size_t(b)] = adler32_z(1, raw.get(), z_size_t(size));
      if (band.FirstRow > 0 && raw[0] != kFilterNone && raw[0] != kFilterSub)
        waiting[std::size_t(b)] = std::move(raw);
      else
        placeBand(image, out, raw.get(), band.FirstRow, band.Rows, bpp);
    } catch (...) {
      failed.store(true, std::memory_order_relaxed);
      throw;
    }
  });
  for (std::size_t b = 0; b < bands.size(); ++b)
    if (waiting[b]) placeBand(image, out, waiting[b].get(), bands[b].FirstRow, bands[b].Rows, bpp);
  uLong adler = 1;
  for (std::size_t b = 0; b < bands.size(); ++b)
    adler = adler32_combine(adler, adlers[b], z_off_t(qint64(bands[b].Rows) * stride));
  const auto *trailer = reinterpret_cast<const uchar *>(stream.data() + stream.size() - 4);
  if (bigEndian32(trailer) != quint32(adler)) throw damaged("has image data that fails its checksum");
}

}  // namespace

void setPngProgressHook(std::function<void(const TPngBandProgress &)> hook) { progressHook = std::move(hook); }

bool isPng(QByteArrayView bytes) {
  return bytes.size() >= kSignatureSize && std::memcmp(bytes.data(), kSignature, std::size_t(kSignatureSize)) == 0;
}

QByteArray encodePng(const QImage &image) {
  if (image.isNull()) throw std::runtime_error("there is no picture to encode");
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw std::runtime_error("the picture cannot be encoded as PNG");
    return png;
  }
  // An opaque picture takes 3 bytes a pixel, whatever its format; premultiplied colours
  // equal plain ones where every pixel is opaque.
  const bool opaque = isOpaque(image);
  const int bpp = opaque ? 3 : 4;
  const QImage source = format == QImage::Format_ARGB32_Premultiplied && !opaque ? image.convertToFormat(QImage::Format_ARGB32) : image;
  const qsizetype stride = qsizetype(source.width()) * bpp + 1;
  const int rowsPerBand = int(std::clamp<qsizetype>(kBandBytes / stride, 1, source.height()));
  const int bandCount = (source.height() + rowsPerBand - 1) / rowsPerBand;
  std::vector<TDeflatedBand> bands(std::size_t(bandCount), TDeflatedBand{});
  runInParallel(bandCount, [&](int b) {
    const int first = b * rowsPerBand;
    bands[std::size_t(b)] = deflateBand(source, first, std::min(rowsPerBand, source.height() - first), bpp, b + 1 == bandCount);
  });

  QByteArray stream;
  qsizetype streamSize = 2 + 4;
  for (const TDeflatedBand &band : bands) streamSize += band.Data.size();
  stream.reserve(streamSize);
  stream.append("\x78\x5e", 2);  // zlib header: Deflate, 32 KB window, a fast level (a hint only)
  QByteArray table;
  appendBigEndian32(table, quint32(bandCount));
  uLong adler = 1;
  for (int b = 0; b < bandCount; ++b) {
    appendBigEndian32(table, quint32(b * rowsPerBand));
    appendBigEndian32(table, quint32(stream.size()));
    stream.append(bands[std::size_t(b)].Data);
    adler = adler32_combine(adler, bands[std::size_t(b)].Adler, z_off_t(bands[std::size_t(b)].RawSize));
    bands[std::size_t(b)].Data = QByteArray();
  }
  appendBigEndian32(stream, quint32(adler));

  QByteArray header;
  appendBigEndian32(header, quint32(source.width()));
  appendBigEndian32(header, quint32(source.height()));
  header.append(char(8));                               // bits per sample
  header.append(char(bpp == 3 ? kColourRgb : kColourRgba));
  header.append(3, char(0));                            // Deflate, adaptive filters, no interlacing
  QByteArray png;
  png.reserve(stream.size() + table.size() + 64);
  png.append(kSignature, kSignatureSize);
  appendChunk(png, "IHDR", header);
  if (bandCount > 1) appendChunk(png, kBandChunk, table);
  appendChunk(png, "IDAT", stream);
  appendChunk(png, "IEND", QByteArrayView());
  return png;
}

TPngLayout pngLayout(QByteArrayView bytes, bool checkData) {
  const TPngChunks chunks = readChunks(bytes);
  if (checkData) {
    // Inflated in parts into a small buffer, only to count what the data gives.
    std::vector<uchar> sink(std::size_t(1) << 16);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw std::runtime_error("zlib cannot start");
    const std::unique_ptr<z_stream, int (*)(z_stream *)> owner(&zs, &inflateEnd);
    qint64 total = 0;
    bool ended = false;
    for (const QByteArrayView piece : chunks.ImageData) {
      zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
      zs.avail_in = uInt(piece.size());
      while (zs.avail_in > 0 && !ended) {
        zs.next_out = sink.data();
        zs.avail_out = uInt(sink.size());
        const int ret = inflate(&zs, Z_NO_FLUSH);
        total += qint64(sink.size() - zs.avail_out);
        if (total > chunks.Layout.RawBytes) throw damaged("has image data that runs on after its last row");
        if (ret == Z_STREAM_END) ended = true;
        else if (ret != Z_OK && ret != Z_BUF_ERROR) throw damaged("has damaged image data");
        else if (ret == Z_BUF_ERROR && zs.avail_in != 0) throw damaged("has damaged image data");
      }
      if (ended) break;
    }
  }
  return chunks.Layout;
}

std::optional<QImage> decodePng(QByteArrayView bytes) {
  const TPngChunks chunks = readChunks(bytes);
  const TPngLayout &layout = chunks.Layout;
  if (layout.NeedsQt) return std::nullopt;
  checkImageDataCrcs(chunks);
  const int bpp = layout.ColourType == kColourRgb ? 3 : 4;
  QImage image(int(layout.Width), int(layout.Height), bpp == 3 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  if (image.isNull()) throw damaged("is too large for the memory");

  // The bands can be inflated apart only in one stream held in one piece.
  QByteArray joined;
  QByteArrayView stream = chunks.ImageData.front();
  if (chunks.ImageData.size() > 1 && !chunks.Bands.isEmpty()) {
    for (const QByteArrayView piece : chunks.ImageData) joined.append(piece.data(), piece.size());
    stream = joined;
  }
  const std::vector<TBand> bands =
      chunks.Bands.isEmpty() ? std::vector<TBand>() : bandsOf(chunks.Bands, layout, stream.size());
  if (!bands.empty()) {
    try {
      decodeBands(image, stream, bands, bpp);
      return image;
    } catch (const std::exception &) {
      // A band table that does not fit the data it describes: the data is read in one
      // piece, as any other reader reads it.
    }
  }
  std::unique_ptr<uchar[]> raw(new uchar[std::size_t(layout.RawBytes)]);
  inflateExactly(chunks.ImageData, false, raw.get(), layout.RawBytes);
  placeBand(image, TRowsOut{image.bits(), image.bytesPerLine()}, raw.get(), 0, layout.Height, bpp);
  return image;
}

}  // namespace quillon
