#pragma once
// The kept-results strip beside the filters window: the image as it was when the strip
// opened and up to four kept results, each a thumbnail to click.
#include <QLabel>
#include <array>

#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"
#include "retouch/KeptResults.h"

// A picture stretched to its box that reports clicks.
class StretchedPicture : public QLabel {
  Q_OBJECT
 public:
  explicit StretchedPicture(QWidget* parent = nullptr);
  void setPicture(const QImage& picture);
  bool hasPicture() const { return hasPicture_; }

 signals:
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool hasPicture_ = false;
};

class frmFiltresVignette : public forms::Form {
  Q_OBJECT
 public:
  frmFiltresVignette();
  static frmFiltresVignette* instance() { return forms::get<frmFiltresVignette>(); }

  StretchedPicture* imgOriginale = nullptr;
  std::array<StretchedPicture*, 4> imgVignette{};
  std::array<QLabel*, 4> lblUndo{};
  CommandButton* cmdConserver = nullptr;
  CommandButton* cmdEffacerVignette = nullptr;

  const retouch::KeptResults& kept() const { return kept_; }

  void MemoriserOriginal();
  void cmdConserver_Click();
  void cmdEffacerVignette_Click();
  void imgVignette_Click(int index);
  void imgOriginale_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void showThumbnails();
  retouch::KeptResults kept_;
};
