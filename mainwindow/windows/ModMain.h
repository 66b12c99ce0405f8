#pragma once
// The step display: the main window's toolbars, menus and tips for the workflow step,
// with the routines that change what it shows (the output format, closing the image, the
// reduced display copy).

// Confirms and applies IndexFormatSortie (closes the working image).
void G_ChangeFormat();
// Applies IndexFormatSortie: settings, job state, and the windows that show the format.
void G_FormatSortie();
// Closes the working image: images freed, per-image values cleared, display emptied,
// step 0.
void FermerImage();
// Shows the workflow step: toolbars, menus, panel and tips for job.EtapeTravail.
void AfficherEtape();
// Builds the reduced display copy; kit failures are reported.
void RecalerImageTravail();
