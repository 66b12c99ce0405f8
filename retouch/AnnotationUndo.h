#pragma once
// The annotation editor's undo stack: slot 0 holds the image as it was loaded into the
// editor, slots 1 to 200 the working bitmap after each commit, filled from the bottom
// without gaps. Each snapshot also keeps the automatic-numbering counter as it stood
// before its commit, which an undo gives back.
//
// Only slot 0 and the newest snapshot are held whole. An older snapshot is kept as the
// compressed difference (bytes exclusive-or) from the one after it, so 199 commits of a
// few strokes on a photo take a few megabytes instead of 200 full bitmaps; every undo
// still gives back its snapshot byte for byte.
#include <QByteArray>
#include <cstdint>
#include <vector>

#include "core/JobState.h"

namespace annotation {

class PileUndo {
 public:
  static constexpr int kEmplacements = 200;  // snapshots, besides slot 0

  PileUndo() = default;
  ~PileUndo();
  PileUndo(const PileUndo&) = delete;
  PileUndo& operator=(const PileUndo&) = delete;

  // Slot 0 becomes a copy of `image` (the earlier one is released); false when the copy
  // failed (Error_GetLast tells why), slot 0 then being empty.
  bool chargerInitiale(ImageHandle image);
  bool aInitiale() const { return initiale_ != nullptr; }
  ImageHandle initiale() const { return initiale_; }

  enum class Empilage { Stocke, Plein, Echec };
  // Stores a snapshot of `image` in the lowest free slot with the counter as it stood
  // before the commit. A full stack stores nothing; Echec when the copy failed.
  Empilage empiler(ImageHandle image, int16_t compteurAvant);

  // Number of snapshots in use (slots 1 to nombre()).
  int nombre() const { return static_cast<int>(entrees_.size()); }

  // Undo: `image` receives a copy of the snapshot below the newest (slot 0 when one is
  // left) and the newest is released; `compteur` the counter stored with it. False
  // (Error_GetLast tells why) when the copy failed; the newest is released all the same.
  bool depiler(ImageHandle& image, int16_t& compteur);

  // Releases slots 1 to 200; slot 0 stays.
  void vider();
  // Releases everything, slot 0 included.
  void toutLiberer();

  // Bytes held by the stack, and the most it has held since it was made.
  int64_t octets() const;
  int64_t octetsMax() const { return octetsMax_; }

 private:
  struct Entree {
    int16_t compteur = 0;
    // How to get the snapshot below from this one: nothing for slot 1 (slot 0 is whole),
    // a compressed difference, or the whole image when the two differ in shape.
    QByteArray difference;
    ImageHandle entiere = nullptr;
  };
  void noterTaille();

  ImageHandle initiale_ = nullptr;
  ImageHandle dessus_ = nullptr;  // the newest snapshot, whole
  std::vector<Entree> entrees_;
  int64_t octetsMax_ = 0;
};

}  // namespace annotation
