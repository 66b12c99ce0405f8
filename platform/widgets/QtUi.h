#pragma once
// The interactive Ui service: real Qt message boxes and dialogs, modal over the active
// window.
#include "platform/Ui.h"

class QWidget;

class QtUi : public ui::Service {
 public:
  int message(const ui::MessageRequest& r) override;
  std::optional<QString> input(const QString& prompt, const QString& title,
                               const QString& defaultText) override;
  std::optional<QStringList> open(const ui::FileRequest& r) override;
  std::optional<QString> save(const ui::FileRequest& r) override;
  std::optional<QString> folder(const ui::FolderRequest& r) override;
  std::optional<QColor> color(const QColor& initial, const QString& title) override;
  std::optional<ui::FontChoice> font(const ui::FontChoice& initial, const QString& title) override;
  std::optional<ui::PrintChoice> print(const ui::PrintRequest& r) override;

  // The window the dialogs are modal over.
  static QWidget* dialogParent();
};
