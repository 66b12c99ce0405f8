/*
 * Keeps the editor's undo snapshots: IO_Copy copies of the working image go on the stack, with
 * only slot 0 and the newest, dessus_, held whole. Each push turns the previous top into a
 * zlib-compressed XOR against the new image, or keeps it whole when the two bitmaps' bytes do not
 * line up one for one. An undo pops the newest entry and rebuilds the one below by XORing the
 * inflated difference into dessus_'s own bits in place, then hands out a copy. octetsMax_ records
 * the largest total after each load and push.
 */
#include "retouch/AnnotationUndo.h"

#include <FreeImage.h>
#include <zlib.h>

#include <algorithm>

#include "platform/imagekit/ImageKit.h"

namespace annotation {
namespace {

// XOR, deflate and inflate all work in 64 KiB pieces, so a bitmap of any size needs only these
// fixed buffers besides the output.
constexpr size_t kMorceau = 64 * 1024;

size_t tailleBits(FIBITMAP* dib) {
  // The pitch includes row padding, so the count covers the whole bit buffer: pitch 3000 and
  // height 2000 give 6,000,000 bytes.
  return static_cast<size_t>(FreeImage_GetPitch(dib)) * FreeImage_GetHeight(dib);
}

// Two images whose bytes line up one for one: same type, size and layout, no palette.
bool memeForme(FIBITMAP* a, FIBITMAP* b) {
  // Equal pitch is needed besides equal width because the XOR runs over the raw buffer, padding
  // included.
  return a && b && FreeImage_GetImageType(a) == FIT_BITMAP && FreeImage_GetImageType(b) == FIT_BITMAP &&
         FreeImage_GetBPP(a) >= 24 && FreeImage_GetBPP(a) == FreeImage_GetBPP(b) &&
         FreeImage_GetWidth(a) == FreeImage_GetWidth(b) && FreeImage_GetHeight(a) == FreeImage_GetHeight(b) &&
         FreeImage_GetPitch(a) == FreeImage_GetPitch(b);
}

// The compressed exclusive-or of two equally long byte runs; empty on failure.
QByteArray compresserDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return {};
  std::vector<uint8_t> entree(kMorceau), sortie(kMorceau);
  QByteArray out;
  bool ok = true;
  for (size_t pos = 0; ok && pos < n;) {
    const size_t len = std::min(kMorceau, n - pos);
    for (size_t i = 0; i < len; ++i) entree[i] = a[pos + i] ^ b[pos + i];
    pos += len;
    // Only the last piece finishes the stream. With n = 0 the loop never runs, the result is
    // empty, and empiler keeps the old image whole.
    const int flush = pos == n ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = entree.data();
    z.avail_in = static_cast<uInt>(len);
    do {
      z.next_out = sortie.data();
      z.avail_out = static_cast<uInt>(sortie.size());
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      out.append(reinterpret_cast<const char*>(sortie.data()),
                 static_cast<qsizetype>(sortie.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  if (!ok) return {};
  out.squeeze();
  return out;
}

// Applies a difference made by compresserDifference to `bits` (n bytes), in place.
bool appliquerDifference(uint8_t* bits, size_t n, const QByteArray& difference) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<uint8_t> sortie(kMorceau);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(difference.constData()));
  z.avail_in = static_cast<uInt>(difference.size());
  size_t pos = 0;
  int r = Z_OK;
  while (r != Z_STREAM_END) {
    z.next_out = sortie.data();
    z.avail_out = static_cast<uInt>(sortie.size());
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) break;
    const size_t len = sortie.size() - z.avail_out;
    // Output that would run past the bitmap stops the inflate rather than writing beyond it.
    if (pos + len > n) {
      r = Z_DATA_ERROR;
      break;
    }
    for (size_t i = 0; i < len; ++i) bits[pos + i] ^= sortie[i];
    pos += len;
  }
  inflateEnd(&z);
  // Success needs both the end of the stream and exactly n bytes written.
  return r == Z_STREAM_END && pos == n;
}

}  // namespace

PileUndo::~PileUndo() { toutLiberer(); }

bool PileUndo::chargerInitiale(ImageHandle image) {
  // The earlier slot 0 is released before the copy; the peak is noted even when the copy fails.
  IO_DestroyImage(initiale_);
  const bool ok = IO_Copy(image, initiale_);
  noterTaille();
  return ok;
}

PileUndo::Empilage PileUndo::empiler(ImageHandle image, int16_t compteurAvant) {
  if (nombre() >= kEmplacements) return Empilage::Plein;
  ImageHandle copie = nullptr;
  if (!IO_Copy(image, copie)) return Empilage::Echec;
  Entree e;
  e.compteur = compteurAvant;
  // On the first push there is no earlier top, so the entry holds neither a difference nor an
  // image: the snapshot below it is slot 0.
  if (dessus_) {
    // The snapshot that was on top is kept as its difference from the new one.
    if (memeForme(copie, dessus_)) {
      // The difference is taken from the new image to the old top, so XORing it into the new bits
      // brings the old one back.
      e.difference = compresserDifference(FreeImage_GetBits(copie), FreeImage_GetBits(dessus_), tailleBits(copie));
    }
    // An empty difference means a shape mismatch or a deflate failure; the entry then takes
    // ownership of the old top.
    if (e.difference.isEmpty()) {
      e.entiere = dessus_;
    } else {
      IO_DestroyImage(dessus_);
    }
  }
  dessus_ = copie;
  entrees_.push_back(std::move(e));
  noterTaille();
  return Empilage::Stocke;
}

bool PileUndo::depiler(ImageHandle& image, int16_t& compteur) {
  if (entrees_.empty()) return false;
  Entree e = std::move(entrees_.back());
  entrees_.pop_back();
  compteur = e.compteur;
  bool reconstruit = true;
  // Popping the last snapshot leaves only slot 0, which is what gets copied out.
  if (entrees_.empty()) {
    // Back to the image as it was loaded.
    IO_DestroyImage(dessus_);
  } else if (e.entiere) {
    IO_DestroyImage(dessus_);
    dessus_ = e.entiere;
  } else {
    // The top's bits are rewritten in place into the snapshot below, which becomes the new top.
    reconstruit = appliquerDifference(FreeImage_GetBits(dessus_), tailleBits(dessus_), e.difference);
    if (!reconstruit) {
      // Cannot happen short of a broken difference; the stack stays usable down to slot 0.
      imagekit::setLastError(QStringLiteral("Undo: a snapshot could not be rebuilt"));
      // All remaining snapshots are released, leaving only slot 0 to undo to.
      vider();
      return false;
    }
  }
  ImageHandle source = entrees_.empty() ? initiale_ : dessus_;
  return IO_Copy(source, image);
}

void PileUndo::vider() {
  // Each entry owns its whole image; the differences go with clear().
  for (Entree& e : entrees_) IO_DestroyImage(e.entiere);
  entrees_.clear();
  IO_DestroyImage(dessus_);
}

void PileUndo::toutLiberer() {
  vider();
  IO_DestroyImage(initiale_);
}

int64_t PileUndo::octets() const {
  // Only pixel buffers and compressed differences are counted, not the objects holding them.
  int64_t n = 0;
  for (ImageHandle h : {initiale_, dessus_})
    if (h) n += static_cast<int64_t>(tailleBits(h));
  for (const Entree& e : entrees_) {
    n += e.difference.size();
    if (e.entiere) n += static_cast<int64_t>(tailleBits(e.entiere));
  }
  return n;
}

void PileUndo::noterTaille() { octetsMax_ = std::max(octetsMax_, octets()); }

}  // namespace annotation
