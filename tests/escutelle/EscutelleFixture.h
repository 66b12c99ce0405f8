#pragma once
// A fresh job with a formatted photo, for the composer's tests.
#include <QLocale>

#include "core/JobState.h"
#include "escutelle/ComposerLayout.h"
#include "escutelle/ComposerState.h"
#include "platform/Numbers.h"
#include "tests/support/TestSupport.h"

class EscutelleTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    job = JobState{};
    job.SeparateurDecimal = QStringLiteral(".");
    job.UniteEtalon = QStringLiteral("um");
    job.UniteObj = QStringLiteral("x");
    job.FontNameTitre = QStringLiteral("Comic Sans MS");
    job.FontSizeTitre = 10;
    job.FontBoldTitre = true;
    job.FontNameSousTitre = QStringLiteral("Arial");
    job.FontSizeSousTitre = 8;
    sortie(1024, 768);
    job.EscutelleHB = QStringLiteral("1");
  }

  void TearDown() override {
    job = JobState{};  // the handles of a test are its own to free
    Fresh::TearDown();
  }

  static void sortie(int w, int h) {
    job.LargeurSortie = static_cast<int16_t>(w);
    job.HauteurSortie = static_cast<int16_t>(h);
    job.ApnLarg = static_cast<int16_t>(w);
    job.ApnHaut = static_cast<int16_t>(h);
    job.CadrageSortie = static_cast<float>(w) / static_cast<float>(h);
  }

  // A photo loaded at `lo` x `ho` and formatted to `lf` x `hf`.
  static void photo(int lo, int ho, int lf, int hf) {
    job.LargeurOrigine = lo;
    job.HauteurOrigine = ho;
    job.LargeurInitiale = lo;
    job.CadrageOrigine = static_cast<float>(lo) / static_cast<float>(ho);
    job.LargeurFormatee = lf;
    job.HauteurFormatee = hf;
    job.CadrageFormatee = static_cast<float>(lf) / static_cast<float>(hf);
    job.Largeur = lf;
    job.Hauteur = hf;
    job.Cadrage = job.CadrageFormatee;
  }

  // The composer's state after its opening on the current photo.
  static escutelle::ComposerState etatOuvert() {
    escutelle::ComposerState st;
    escutelle::AppliquerDisposition(escutelle::CalculerDisposition(job), st);
    return st;
  }

  static void francais() {
    num::setLocale(QLocale(QLocale::French, QLocale::France));
    job.SeparateurDecimal = QStringLiteral(",");
  }
};
