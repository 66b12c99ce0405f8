#pragma once
// The box that follows work the user may cancel (a scan, the listing of the scanners). It
// is modal, so that nothing else starts meanwhile, and shows itself only once the work has
// lasted a moment. A cancel, asked by its button, Escape or the window's close, is taken
// for good at once: the box stays where it is, says the cancel is under way, no longer
// offers it and shows the busy pointer, until its owner ends it with the work. The work
// may take seconds to stop (a driver that does not let go), and a box that went away and
// came back, still offering the cancel, would leave the user guessing.
#include <QDialog>
#include <memory>

class BusyCursor;
class QLabel;
class QProgressBar;
class QPushButton;

class ProgressBox : public QDialog {
  Q_OBJECT
 public:
  ProgressBox(const QString& text, QWidget* owner, int showAfterMs);
  ~ProgressBox() override;

  // Percent done, 0..100, or -1 while the total is not known. Nothing changes once a
  // cancel is asked.
  void setPercent(int percent);
  bool cancelAsked() const { return cancelAsked_; }

  QLabel* label;
  QProgressBar* bar;
  QPushButton* cancelButton;

 signals:
  void cancelRequested();

 protected:
  void reject() override;  // Escape
  void closeEvent(QCloseEvent* event) override;

 private:
  void askCancel();

  bool cancelAsked_ = false;
  std::unique_ptr<BusyCursor> busy_;
};
