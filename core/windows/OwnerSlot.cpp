/*
 * Both calls pass the single slot job.AncienProprietaire, so each take must be paired with the
 * restore of the same window.
 */
#include "core/windows/OwnerSlot.h"

#include "core/JobState.h"
#include "platform/widgets/Forms.h"

void takeToolWindowOwner(QWidget* window, QWidget* owner) {
  forms::takeOwner(window, owner, job.AncienProprietaire);
}

void restoreToolWindowOwner(QWidget* window) {
  forms::restoreOwner(window, job.AncienProprietaire);
}
