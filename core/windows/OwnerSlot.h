#pragma once
// Tool windows take their owner on load through the job's one shared slot
// (job.AncienProprietaire) and take back whatever owner the slot holds when they unload.
class QWidget;

// In Form_Load: `owner` becomes this window's owner; its previous owner goes to the slot.
void takeToolWindowOwner(QWidget* window, QWidget* owner);
// In Form_Unload: the window's owner becomes the slot's window.
void restoreToolWindowOwner(QWidget* window);
