#pragma once
// Exported by FreeImage 3.18 but declared only in its private headers: a bitmap of the
// kind given, with its pixels, or without them when header_only (as an image read with
// FIF_LOAD_NOPIXELS is).
#include <FreeImage.h>

extern "C" FIBITMAP* FreeImage_AllocateHeaderT(BOOL header_only, FREE_IMAGE_TYPE type, int width, int height,
                                               int bpp, unsigned red_mask, unsigned green_mask,
                                               unsigned blue_mask);
