#pragma once
// PNG files written and read quickly: the embedded pictures of the documents are photos
// and PDF pages of up to tens of millions of pixels, stored as PNG.
//
// The writer splits the rows into bands that are filtered and deflated on several threads
// at once; each band ends on a byte boundary with an empty stored block, so the bands
// joined form one ordinary zlib stream that every PNG reader takes. A private ancillary
// chunk ("qnBd", ignored by other readers) lists where each band starts, so that this
// reader inflates the bands on several threads again.
//
// The reader takes 8-bit RGB and RGBA pictures without interlacing or colour-space
// chunks itself (what the writer writes); for every other PNG it answers that it does not
// decode it. Either way the image data is never inflated beyond what the picture's rows
// need: data that runs on after the last row is refused.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <functional>
#include <optional>

namespace quillon {

// The PNG file of `image`, about as small as Qt's PNG writer makes it at its default level
// (measured: real photos 0.93 to 1.03 times its size, photos made like a camera's up to
// 1.04, scans, pages of text, PDF pages and pattern sheets 0.7 to 1.0).
// Pictures of 32-bit formats are written here as 8-bit RGB (when every pixel is opaque) or
// RGBA; others through Qt's PNG writer. A picture of less than one band's rows (4 MB of
// image data) is written without the band chunk. Throws std::runtime_error when the
// picture cannot be encoded.
QByteArray encodePng(const QImage &image);

// How far the writer has come with one band (the band that starts at FirstRow): the rows
// it has filtered and the bytes of those it has handed to zlib.
struct TPngBandProgress {
  int FirstRow = 0;
  int RowsFiltered = 0;
  qint64 BytesDeflated = 0;
};
// Sets the function the writer calls on the band's thread after each row it filters and
// each part it deflates with zlib (empty: none, as by default), so that a test raises a
// stop at a known point of the work and counts what is done after it. Set it only while no
// picture is being encoded.
void setPngProgressHook(std::function<void(const TPngBandProgress &)> hook);

// The layout of a PNG file as its chunks give it, checked before anything is inflated.
struct TPngLayout {
  quint32 Width = 0, Height = 0;
  int Depth = 0, ColourType = 0;
  bool Interlaced = false;
  // The picture carries chunks this reader does not apply (palette, transparency, colour
  // space): Qt's reader must decode it.
  bool NeedsQt = false;
  // The bytes of the image data rows take once inflated (filter bytes included).
  qint64 RawBytes = 0;
  // Where the transparency chunk (tRNS) lies in the file, from its length field to its
  // CRC; both 0 when there is none.
  qsizetype TransparencyAt = 0, TransparencyEnd = 0;
};

// Whether the bytes start with the PNG signature.
bool isPng(QByteArrayView bytes);

// The layout of a PNG file. Throws std::runtime_error when its chunks are damaged (cut
// short, out of place, or a critical chunk other than the image data failing its CRC; an
// ancillary chunk failing it is left out, as libpng does), or when
// its image data inflates beyond what its rows take (checked by inflating it when
// `checkData`, at a cost near that of decoding it).
TPngLayout pngLayout(QByteArrayView bytes, bool checkData);

// The picture of a PNG file this reader decodes itself (see above); none for one Qt's reader
// must decode. Throws std::runtime_error when its data is damaged (a CRC or the zlib
// header or checksum wrong), ends early or runs on after the last row.
std::optional<QImage> decodePng(QByteArrayView bytes);

}  // namespace quillon
