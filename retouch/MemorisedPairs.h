#pragma once
// The memorised brightness and contrast pairs of the filters window: up to 21 pairs of
// totals, kept for the whole run so a series of photos can take the same correction.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace retouch {

class MemorisedPairs {
 public:
  static constexpr int kRows = 21;

  struct Row {
    QString luminosite;  // empty: the row is free
    QString contraste;
  };

  enum class AddOutcome { Nothing, Full, Added };
  struct Addition {
    AddOutcome outcome = AddOutcome::Nothing;
    int row = -1;
    QString item;  // the list item written at the addition ("filtre1 = 12 et -4")
  };
  // Memorises the totals in the first free row; nothing when both are 0.
  Addition add(int32_t luminosite, int32_t contraste);

  int used() const;
  const Row& row(int i) const { return rows_.at(static_cast<size_t>(i)); }
  // The items of the list as a reload of the window writes them ("Filtre 1 = 12 et -4"),
  // one per used row.
  QStringList reloadItems() const;
  void clear() { rows_.fill(Row{}); }

  static inline const QString kFullMessage = QStringLiteral("Liste maximum atteinte!");

 private:
  std::array<Row, kRows> rows_{};
};

}  // namespace retouch
