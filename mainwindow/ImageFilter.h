#pragma once
// The file-dialog filter of the image formats the program opens ("description|patterns|"
// pairs), shared by every dialog that picks an image.
#include <QString>

QString FiltreImagesOuverture();
