#pragma once
// Puts a made-up image into the job at a chosen step, as the resize or the composer
// would have left it.
#include <QImage>
#include <QRandomGenerator>

#include "core/JobState.h"
#include "mainwindow/windows/ModMain.h"
#include "mainwindow/windows/frmFichierPhoto.h"
#include "platform/imagekit/ImageKit.h"

namespace jobimages {

// A photo-like picture: a gradient with noise of the given strength, so that the JPEG
// quality shows in the file's size.
inline QImage picture(int w, int h, int noise = 40, quint32 seed = 7) {
  QImage img(w, h, QImage::Format_RGB32);
  QRandomGenerator rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int n = noise > 0 ? static_cast<int>(rng.bounded(noise)) : 0;
      line[x] = qRgb((x * 255 / w + n) % 256, (y * 255 / h + n) % 256, (x + y + n) % 256);
    }
  }
  return img;
}

inline ImageHandle handle(const QImage& img) {
  ImageHandle h = nullptr;
  Convert_PictureToImage(img, h);
  return h;
}

// The job holds `img` as its working and formatted image at `step`; the main window
// shows it. The main window frees the images when it unloads.
inline void put(frmFichierPhoto* f, const QImage& img, int step, const QString& comment = {}) {
  IO_DestroyImage(job.ImageTravail);
  IO_DestroyImage(job.ImageFormatee);
  job.ImageTravail = handle(img);
  job.ImageFormatee = handle(img);
  job.Largeur = job.LargeurFormatee = img.width();
  job.Hauteur = job.HauteurFormatee = img.height();
  job.Cadrage = job.CadrageFormatee = static_cast<float>(img.width()) / static_cast<float>(img.height());
  job.CommentaireImage = comment;
  job.ImageFinale = step >= 3;
  job.MessageBox = 1;  // no step tips
  f->imaOrigine->setPicture(img);
  job.EtapeTravail = static_cast<int16_t>(step);
  AfficherEtape();
}

}  // namespace jobimages
