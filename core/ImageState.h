#pragma once
// Keeping the image part of the job coherent: freeing it, resetting it after a load, and
// the reduced display copy of the crop and measuring views.
#include <QString>

// Frees the five images of the job, in the order the close has always used.
void libererImagesDuTravail();
// The per-image values a close clears (sizes, path, weight, flags), and step 0.
void viderEtatImage();

// After a new working image is in place: sizes from it, the rest of the image emptied.
void InitialiserImage();

// Builds ImageAffichageReduit for a 640 x 480 (or 750 x 562) box and the ratio from
// working pixels to display pixels. Returns the message to show, empty on success; on
// failure the reduced copy is freed and its sizes and ratio are 0.
QString RecalerImageTravailLogic();
