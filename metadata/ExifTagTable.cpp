// Names of EXIF and TIFF tags and the texts of their enumerated values.
// Names and texts are kept exactly as cameras and older readers have shown them,
// odd spellings and trailing blanks included.
#include "metadata/ExifTagNames.h"

namespace tagtext {

namespace {

// Texts for SubfileType (0x00FE), keyed 0 to 7 with no gaps. The Enumerated rule matches the first
// component against these keys, so any other number leaves valueText as the caller passed it. Key
// 0 is reached whenever the first component converts to zero, including an empty value.
constexpr NumberText values00FE[] = {
    {0, "Full-resolution Image"},
    {1, "Reduced-resolution image"},
    {2, "Single page of multi-page image"},
    {3, "Single page of multi-page reduced-resolution image"},
    {4, "Transparency mask"},
    {5, "Transparency mask of reduced-resolution image"},
    {6, "Transparency mask of multi-page image"},
    {7, "Transparency mask of reduced-resolution multi-page image"},
};

// Texts for OldSubfileType (0x00FF). The keys start at 1, so a zero first component finds no text
// here, unlike the 0x00FE table above.
constexpr NumberText values00FF[] = {
    {1, "Full-resolution image"},
    {2, "Reduced-resolution image"},
    {3, "Single page of multi-page image"},
};

// Texts for Compression (0x0103). Keys 1 to 10 are contiguous, then sparse large numbers follow in
// ascending order. A value such as 11 or 32767 matches nothing and gets no text.
constexpr NumberText values0103[] = {
    {1, "Uncompressed"},
    {2, "CCITT 1D"},
    {3, "T4/Group 3 Fax"},
    {4, "T6/Group 4 Fax"},
    {5, "LZW"},
    {6, "JPEG (old-style)"},
    {7, "JPEG"},
    {8, "Adobe Deflate"},
    {9, "JBIG B&W"},
    {10, "JBIG Color"},
    {32766, "Next"},
    {32771, "CCIRLEW"},
    {32773, "PackBits"},
    {32809, "Thunderscan"},
    {32895, "IT8CTPAD"},
    {32896, "IT8LW"},
    {32897, "IT8MP"},
    {32898, "IT8BL"},
    {32908, "PixarFilm"},
    {32909, "PixarLog"},
    {32946, "Deflate"},
    {32947, "DCS"},
    {34661, "JBIG"},
    {34676, "SGILog"},
    {34677, "SGILog24"},
    {34712, "JPEG 2000"},
    {34713, "Nikon NEF Compressed"},
};

// Texts for PhotometricInterpretation (0x0106). Key 7 is absent, so a first component of 7 yields
// no text. The keys after 10 jump to the 32803 and 34892 ranges.
constexpr NumberText values0106[] = {
    {0, "WhiteIsZero"},
    {1, "BlackIsZero"},
    {2, "RGB"},
    {3, "RGB Palette"},
    {4, "Transparency Mask"},
    {5, "CMYK"},
    {6, "YCbCr"},
    {8, "CIELab"},
    {9, "ICCLab"},
    {10, "ITULab"},
    {32803, "Color Filter Array"},
    {32844, "Pixar LogL"},
    {32845, "Pixar LogLuv"},
    {34892, "Linear Raw"},
};

// Texts for Thresholding (0x0107), keyed 1 to 3.
constexpr NumberText values0107[] = {
    {1, "No dithering or halftoning"},
    {2, "Ordered dither or halftone"},
    {3, "Randomized dither"},
};

// Texts for FillOrder (0x010A), keyed 1 and 2.
constexpr NumberText values010A[] = {
    {1, "Normal"},
    {2, "Reversed"},
};

// Texts for Orientation (0x0112), keyed 1 to 8. orientationSentences uses the same keys with
// sentence texts, but it is reached only through orientationSentence on byte 0, not through the
// tag row.
constexpr NumberText values0112[] = {
    {1, "Horizontal (normal)"},
    {2, "Mirror horizontal"},
    {3, "Rotate 180"},
    {4, "Mirror vertical"},
    {5, "Mirror horizontal and rotate 270 CW"},
    {6, "Rotate 90 CW"},
    {7, "Mirror horizontal and rotate 90 CW"},
    {8, "Rotate 270 CW"},
};

// Texts for PlanarConfiguration (0x011C), keyed 1 and 2.
constexpr NumberText values011C[] = {
    {1, "Chunky"},
    {2, "Planar"},
};

// Texts for GrayResponseUnit (0x0122). Each key from 1 to 5 maps to a decimal text, so a first
// component of 4 shows "1e-05" rather than the number 4.
constexpr NumberText values0122[] = {
    {1, "0.1"},
    {2, "0.001"},
    {3, "0.0001"},
    {4, "1e-05"},
    {5, "1e-06"},
};

// Texts for T4Options (0x0124), keyed 0 to 2. Only the first component is consulted, so a value
// that combines several options still shows just the text whose key equals the whole number, or
// none.
constexpr NumberText values0124[] = {
    {0, "2-Dimensional encoding"},
    {1, "Uncompressed"},
    {2, "Fill bits added"},
};

// Texts for ResolutionUnit (0x0128), keyed 1 to 3. The lowercase "inches" and "cm" are shown as
// written.
constexpr NumberText values0128[] = {
    {1, "None"},
    {2, "inches"},
    {3, "cm"},
};

// Texts for Predictor (0x013D), keyed 1 and 2.
constexpr NumberText values013D[] = {
    {1, "None"},
    {2, "Horizontal differencing"},
};

// Texts for CleanFaxData (0x0147), keyed 0 to 2.
constexpr NumberText values0147[] = {
    {0, "Clean"},
    {1, "Regenerated"},
    {2, "Unclean"},
};

// Texts for InkSet (0x014C), keyed 1 and 2.
constexpr NumberText values014C[] = {
    {1, "CMYK"},
    {2, "Not CMYK"},
};

// Texts for SampleFormat (0x0153), keyed 1 to 6. Keys 3 and 6 carry the same text, so the two
// values cannot be told apart in the display.
constexpr NumberText values0153[] = {
    {1, "Unsigned integer"},
    {2, "Two's complement signed integer"},
    {3, "IEEE floating point"},
    {4, "Undefined"},
    {5, "Complex integer"},
    {6, "IEEE floating point"},
};

// Texts for Indexed (0x015A), keyed 0 and 1.
constexpr NumberText values015A[] = {
    {0, "Not indexed"},
    {1, "Indexed"},
};

// Texts for OPIProxy (0x015F), keyed 0 and 1.
constexpr NumberText values015F[] = {
    {0, "Higher resolution image does not exist"},
    {1, "Higher resolution image exists"},
};

// Texts for FaxProfile (0x0192), keyed 0 to 6. Each text ends with a comma and a single letter,
// which is shown as part of the text.
constexpr NumberText values0192[] = {
    {0, "Unknown"},
    {1, "Minimal B&W lossless, S"},
    {2, "Extended B&W lossless, F"},
    {3, "Lossless JBIG B&W, J"},
    {4, "Lossy color and grayscale, C"},
    {5, "Lossless color and grayscale, L"},
    {6, "Mixed raster content, M"},
};

// Texts for CodingMethods (0x0193), keyed 0 to 6. As with other Enumerated tags, only a first
// component equal to one key gets a text. A value combining several methods finds none unless it
// happens to equal a key.
constexpr NumberText values0193[] = {
    {0, "Unspecified compression"},
    {1, "Modified Huffman"},
    {2, "Modified Read"},
    {3, "Modified MR"},
    {4, "JBIG"},
    {5, "Baseline JPEG"},
    {6, "JBIG color"},
};

// Texts for JPEGProc (0x0200). There are only two keys, 1 and 14, so any value in between finds no
// text.
constexpr NumberText values0200[] = {
    {1, "Baseline"},
    {14, "Lossless"},
};

// Texts for YCbCrPositioning (0x0213), keyed 1 and 2.
constexpr NumberText values0213[] = {
    {1, "Centered"},
    {2, "Co-sited"},
};

// Texts for ExposureProgram (0x8822), keyed 1 to 8. Zero is not listed, so a zero or empty value
// gets no text.
constexpr NumberText values8822[] = {
    {1, "Manual"},
    {2, "Program AE"},
    {3, "Aperture-priority AE"},
    {4, "Shutter speed priority AE"},
    {5, "Creative (Slow speed)"},
    {6, "Action (High speed)"},
    {7, "Portrait"},
    {8, "Landscape"},
};

// Texts for MeteringMode (0x9207). Keys 1 to 6 are followed by 255. A value of 0 or anything from
// 7 to 254 finds no text.
constexpr NumberText values9207[] = {
    {1, "Average"},
    {2, "Center-weighted average"},
    {3, "Spot"},
    {4, "Multi-spot"},
    {5, "Multi-segment"},
    {6, "Partial"},
    {255, "Other"},
};

// Texts for LightSource (0x9208). The same span also serves CalibrationIlluminant1 and 2 (0xC65A,
// 0xC65B), so a change here alters all three tags. The keys skip 5 to 8 and 16, and end at 255.
constexpr NumberText values9208[] = {
    {1, "Daylight"},
    {2, "Fluorescent"},
    {3, "Tungsten"},
    {4, "Flash"},
    {9, "Fine Weather"},
    {10, "Cloudy"},
    {11, "Shade"},
    {12, "Daylight Fluorescent"},
    {13, "Day White Fluorescent"},
    {14, "Cool White Fluorescent"},
    {15, "White Fluorescent"},
    {17, "Standard Light A"},
    {18, "Standard Light B"},
    {19, "Standard Light C"},
    {20, "D55"},
    {21, "D65"},
    {22, "D75"},
    {23, "D50"},
    {24, "ISO Studio Tungsten"},
    {255, "Other"},
};

// Texts for Flash (0x9209). The keys are sparse, for example 1, 5, 7, 9. A first component such as
// 3 or 17 therefore finds no text, even though it lies between listed keys.
constexpr NumberText values9209[] = {
    {0, "No Flash"},
    {1, "Fired"},
    {5, "Fired, Return not detected"},
    {7, "Fired, Return detected"},
    {9, "On"},
    {13, "On, Return not detected"},
    {15, "On, Return detected"},
    {16, "Off"},
    {24, "Auto, Did not fire"},
    {25, "Auto, Fired"},
    {29, "Auto, Fired, Return not detected"},
    {31, "Auto, Fired, Return detected"},
    {32, "No flash function"},
    {65, "Fired, Red-eye reduction"},
    {69, "Fired, Red-eye reduction, Return not detected"},
    {71, "Fired, Red-eye reduction, Return detected"},
    {73, "On, Red-eye reduction"},
    {77, "On, Red-eye reduction, Return not detected"},
    {79, "On, Red-eye reduction, Return detected"},
    {89, "Auto, Fired, Red-eye reduction"},
    {93, "Auto, Fired, Red-eye reduction, Return not detected"},
    {95, "Auto, Fired, Red-eye reduction, Return detected"},
};

// Texts for FocalPlaneResolutionUnit, shared by 0x9210 and 0xA210. The keys 0.001 and 25.4 are
// fractional; brace initialisation of a constexpr aggregate would not compile if the key type
// could not hold them without narrowing. Lookup passes the first component converted to double, so
// a component reading 25.4 picks "inches".
constexpr NumberText values9210[] = {
    {1, "mm"},
    {10, "cm"},
    {0.001, "um"},
    {25.4, "inches"},
};

// Texts for SensingMethod at 0x9217, keyed 1 to 8. The 0xA217 row uses its own table, valuesA217,
// whose key 1 and gap at 6 differ from this one.
constexpr NumberText values9217[] = {
    {1, "Monochrome area"},
    {2, "One-chip color area"},
    {3, "Two-chip color area"},
    {4, "Three-chip color area"},
    {5, "Color sequential area"},
    {6, "Monochrome linear"},
    {7, "Trilinear"},
    {8, "Color sequential linear"},
};

// Texts for ColorSpace (0xA001). Keys 1 and 2 are followed by 65535, so any other value, including
// 0, finds no text.
constexpr NumberText valuesA001[] = {
    {1, "sRGB"},
    {2, "Adobe RGB"},
    {65535, "Uncalibrated"},
};

// Texts for SensingMethod at 0xA217. Key 6 is absent, so a value of 6 gets text only under tag
// 0x9217.
constexpr NumberText valuesA217[] = {
    {1, "Not defined"},
    {2, "One-chip color area"},
    {3, "Two-chip color area"},
    {4, "Three-chip color area"},
    {5, "Color sequential area"},
    {7, "Trilinear"},
    {8, "Color sequential linear"},
};

// Texts for FileSource (0xA300), keyed 1 to 3.
constexpr NumberText valuesA300[] = {
    {1, "Film Scanner"},
    {2, "Reflection Print Scanner"},
    {3, "Digital Camera"},
};

// Texts for SceneType (0xA301). The single key 1 means every other value, including a zero or
// empty one, gets no text.
constexpr NumberText valuesA301[] = {
    {1, "Directly photographed"},
};

// Texts for CustomRendered (0xA401), keyed 0 and 1.
constexpr NumberText valuesA401[] = {
    {0, "Normal"},
    {1, "Custom"},
};

// Texts for ExposureMode (0xA402), keyed 0 to 2.
constexpr NumberText valuesA402[] = {
    {0, "Auto"},
    {1, "Manual"},
    {2, "Auto bracket"},
};

// Texts for WhiteBalance at 0xA403, keyed 0 and 1. The later 0xFE4E row of the same name is
// Formatted and does not use this table.
constexpr NumberText valuesA403[] = {
    {0, "Auto"},
    {1, "Manual"},
};

// Texts for SceneCaptureType (0xA406), keyed 0 to 3.
constexpr NumberText valuesA406[] = {
    {0, "Standard"},
    {1, "Landscape"},
    {2, "Portrait"},
    {3, "Night"},
};

// Texts for GainControl (0xA407), keyed 0 to 4.
constexpr NumberText valuesA407[] = {
    {0, "None"},
    {1, "Low gain up"},
    {2, "High gain up"},
    {3, "Low gain down"},
    {4, "High gain down"},
};

// Texts shared by Contrast (0xA408) and Saturation (0xA409), keyed 0 to 2. Editing a text here
// changes both tags.
constexpr NumberText valuesA408[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
};

// Texts for Sharpness (0xA40A), keyed 0 to 2. This table is separate from valuesA408 because keys
// 1 and 2 read "Soft" and "Hard" instead of "Low" and "High".
constexpr NumberText valuesA40A[] = {
    {0, "Normal"},
    {1, "Soft"},
    {2, "Hard"},
};

// Texts for SubjectDistanceRange (0xA40C), keyed 1 to 3. Zero is not listed, so a zero or empty
// value gets no text.
constexpr NumberText valuesA40C[] = {
    {1, "Macro"},
    {2, "Close"},
    {3, "Distant"},
};

// Texts for the 0xBC02 row, keyed 0 to 7. The wording matches values0112, but the numbering starts
// at 0 and the order differs; for example, key 1 here is "Mirror vertical", while key 4 there is.
// The two tables therefore cannot be shared.
constexpr NumberText valuesBC02[] = {
    {0, "Horizontal (normal)"},
    {1, "Mirror vertical"},
    {2, "Mirror horizontal"},
    {3, "Rotate 180"},
    {4, "Rotate 90 CW"},
    {5, "Mirror horizontal and rotate 90 CW"},
    {6, "Mirror horizontal and rotate 270 CW"},
    {7, "Rotate 270 CW"},
};

// Texts for the 0xBC03 row "Uncompressed", keyed 0 and 1.
constexpr NumberText valuesBC03[] = {
    {0, "No"},
    {1, "Yes"},
};

// Texts for ImageType (0xBC04), keyed 0 and 1.
constexpr NumberText valuesBC04[] = {
    {0, "Preview"},
    {1, "Page"},
};

// Texts shared by ImageDataDiscard (0xBCC4) and AlphaDataDiscard (0xBCC5), keyed 0 to 3.
constexpr NumberText valuesBCC4[] = {
    {0, "Full Resolution"},
    {1, "Flexbits Discarded"},
    {2, "HighPass Frequency Data Discarded"},
    {3, "Highpass and LowPass Frequency Data Discarded"},
};

// Texts for CFALayout (0xC617), keyed 1 to 5.
constexpr NumberText valuesC617[] = {
    {1, "Rectangular"},
    {2, "Even columns offset down 1/2 row"},
    {3, "Even columns offset up 1/2 row"},
    {4, "Even rows offset right 1/2 column"},
    {5, "Even rows offset left 1/2 column"},
};

// Texts for MakerNoteSafety (0xC635), keyed 0 and 1.
constexpr NumberText valuesC635[] = {
    {0, "Unsafe"},
    {1, "Safe"},
};

// All tag rows, in ascending tag order, so that findExifTag can binary-search them. A new row must
// go in its numeric place, or lookups near it can miss. Names are returned verbatim, so the
// trailing blank in rows such as 0x0117 and 0x0201 reaches the caller. Several names appear under
// more than one number, for example ImageWidth at 0x0100 and 0xBC80. The search is by number, so
// these repeated names do not collide. The values span is filled only for Enumerated rows. Every
// other rule leaves it empty and never reads it.
constexpr ExifTagRow tags[] = {
    {0x0001, "InteropIndex", ExifValueRule::Formatted, {}},
    {0x0002, "InteropVersion", ExifValueRule::Formatted, {}},
    {0x00FE, "SubfileType", ExifValueRule::Enumerated, values00FE},
    {0x00FF, "OldSubfileType", ExifValueRule::Enumerated, values00FF},
    {0x0100, "ImageWidth", ExifValueRule::Formatted, {}},
    {0x0101, "ImageHeight", ExifValueRule::Formatted, {}},
    {0x0102, "BitsPerSample", ExifValueRule::Formatted, {}},
    {0x0103, "Compression", ExifValueRule::Enumerated, values0103},
    {0x0106, "PhotometricInterpretation", ExifValueRule::Enumerated, values0106},
    {0x0107, "Thresholding", ExifValueRule::Enumerated, values0107},
    {0x0108, "CellWidth", ExifValueRule::Formatted, {}},
    {0x0109, "CellLength", ExifValueRule::Formatted, {}},
    {0x010A, "FillOrder", ExifValueRule::Enumerated, values010A},
    {0x010D, "DocumentName", ExifValueRule::Formatted, {}},
    {0x010E, "ImageDescription", ExifValueRule::Formatted, {}},
    {0x010F, "Make", ExifValueRule::Formatted, {}},
    {0x0110, "Model", ExifValueRule::Formatted, {}},
    {0x0111, "StripOffsets", ExifValueRule::Formatted, {}},
    {0x0112, "Orientation", ExifValueRule::Enumerated, values0112},
    {0x0115, "SamplesPerPixel", ExifValueRule::Formatted, {}},
    {0x0116, "RowsPerStrip", ExifValueRule::Formatted, {}},
    {0x0117, "StripByteCounts ", ExifValueRule::Formatted, {}},
    {0x0118, "MinSampleValue", ExifValueRule::Formatted, {}},
    {0x0119, "MaxSampleValue", ExifValueRule::Formatted, {}},
    {0x011A, "XResolution", ExifValueRule::Formatted, {}},
    {0x011B, "YResolution", ExifValueRule::Formatted, {}},
    {0x011C, "PlanarConfiguration", ExifValueRule::Enumerated, values011C},
    {0x011D, "PageName", ExifValueRule::Formatted, {}},
    {0x011E, "XPosition", ExifValueRule::Formatted, {}},
    {0x011F, "YPosition", ExifValueRule::Formatted, {}},
    {0x0120, "FreeOffsets", ExifValueRule::Formatted, {}},
    {0x0121, "FreeByteCounts", ExifValueRule::Formatted, {}},
    {0x0122, "GrayResponseUnit", ExifValueRule::Enumerated, values0122},
    {0x0123, "GrayResponseCurve", ExifValueRule::Formatted, {}},
    {0x0124, "T4Options", ExifValueRule::Enumerated, values0124},
    {0x0125, "T6Options", ExifValueRule::Formatted, {}},
    {0x0128, "ResolutionUnit", ExifValueRule::Enumerated, values0128},
    {0x0129, "PageNumber", ExifValueRule::Formatted, {}},
    {0x012C, "ColorResponseUnit", ExifValueRule::Formatted, {}},
    {0x012D, "TransferFunction", ExifValueRule::Formatted, {}},
    {0x0131, "Software", ExifValueRule::Formatted, {}},
    {0x0132, "ModifyDate", ExifValueRule::Formatted, {}},
    {0x013B, "Artist", ExifValueRule::Formatted, {}},
    {0x013C, "HostComputer", ExifValueRule::Formatted, {}},
    {0x013D, "Predictor", ExifValueRule::Enumerated, values013D},
    {0x013E, "WhitePoint", ExifValueRule::Formatted, {}},
    {0x013F, "PrimaryChromaticities", ExifValueRule::Formatted, {}},
    {0x0140, "ColorMap", ExifValueRule::Formatted, {}},
    {0x0141, "HalftoneHints", ExifValueRule::Formatted, {}},
    {0x0142, "TileWidth", ExifValueRule::Formatted, {}},
    {0x0143, "TileLength", ExifValueRule::Formatted, {}},
    {0x0144, "TileOffsets", ExifValueRule::Formatted, {}},
    {0x0145, "TileByteCounts", ExifValueRule::Formatted, {}},
    {0x0146, "BadFaxLines", ExifValueRule::Formatted, {}},
    {0x0147, "CleanFaxData", ExifValueRule::Enumerated, values0147},
    {0x0148, "ConsecutiveBadFaxLines", ExifValueRule::Formatted, {}},
    {0x014A, "SubIFD", ExifValueRule::Formatted, {}},
    {0x014C, "InkSet", ExifValueRule::Enumerated, values014C},
    {0x014D, "InkNames", ExifValueRule::Formatted, {}},
    {0x014E, "NumberofInks", ExifValueRule::Formatted, {}},
    {0x0150, "DotRange", ExifValueRule::Formatted, {}},
    {0x0151, "TargetPrinter", ExifValueRule::Formatted, {}},
    {0x0152, "ExtraSamples", ExifValueRule::Formatted, {}},
    {0x0153, "SampleFormat", ExifValueRule::Enumerated, values0153},
    {0x0154, "SMinSampleValue", ExifValueRule::Formatted, {}},
    {0x0155, "SMaxSampleValue", ExifValueRule::Formatted, {}},
    {0x0156, "TransferRange", ExifValueRule::Formatted, {}},
    {0x0157, "ClipPath", ExifValueRule::Formatted, {}},
    {0x0158, "XClipPathUnits", ExifValueRule::Formatted, {}},
    {0x0159, "YClipPathUnits", ExifValueRule::Formatted, {}},
    {0x015A, "Indexed", ExifValueRule::Enumerated, values015A},
    {0x015B, "JPEGTables", ExifValueRule::Formatted, {}},
    {0x015F, "OPIProxy", ExifValueRule::Enumerated, values015F},
    {0x0190, "GlobalParametersIFD", ExifValueRule::Formatted, {}},
    {0x0192, "FaxProfile", ExifValueRule::Enumerated, values0192},
    {0x0193, "CodingMethods", ExifValueRule::Enumerated, values0193},
    {0x0194, "VersionYear", ExifValueRule::Formatted, {}},
    {0x0195, "ModeNumber", ExifValueRule::Formatted, {}},
    {0x01B1, "Decode", ExifValueRule::Formatted, {}},
    {0x01B2, "DefaultImageColor", ExifValueRule::Formatted, {}},
    {0x0200, "JPEGProc", ExifValueRule::Enumerated, values0200},
    {0x0201, "ThumbnailOffset ", ExifValueRule::Formatted, {}},
    {0x0202, "ThumbnailLength ", ExifValueRule::Formatted, {}},
    {0x0203, "JPEGRestartInterval", ExifValueRule::Formatted, {}},
    {0x0205, "JPEGLosslessPredictors", ExifValueRule::Formatted, {}},
    {0x0206, "JPEGPointTransforms", ExifValueRule::Formatted, {}},
    {0x0207, "JPEGQTables", ExifValueRule::Formatted, {}},
    {0x0208, "JPEGDCTables", ExifValueRule::Formatted, {}},
    {0x0209, "JPEGACTables", ExifValueRule::Formatted, {}},
    {0x0211, "YCbCrCoefficients", ExifValueRule::Formatted, {}},
    {0x0212, "YCbCrSubSampling", ExifValueRule::YCbCrSubSampling, {}},
    {0x0213, "YCbCrPositioning", ExifValueRule::Enumerated, values0213},
    {0x0214, "ReferenceBlackWhite", ExifValueRule::Formatted, {}},
    {0x022F, "StripRowCounts", ExifValueRule::Formatted, {}},
    {0x02BC, "ApplicationNotes", ExifValueRule::NameOnly, {}},
    {0x1001, "RelatedImageWidth", ExifValueRule::Formatted, {}},
    {0x1002, "RelatedImageLength", ExifValueRule::Formatted, {}},
    {0x800D, "ImageID", ExifValueRule::Formatted, {}},
    {0x80A4, "WangAnnotation", ExifValueRule::Formatted, {}},
    {0x80E3, "Matteing", ExifValueRule::Formatted, {}},
    {0x80E4, "DataType", ExifValueRule::Formatted, {}},
    {0x80E5, "ImageDepth", ExifValueRule::Formatted, {}},
    {0x80E6, "TileDepth", ExifValueRule::Formatted, {}},
    {0x827D, "Model2", ExifValueRule::Formatted, {}},
    {0x828D, "CFARepeatPatternDim", ExifValueRule::Formatted, {}},
    {0x828E, "CFAPattern2", ExifValueRule::Formatted, {}},
    {0x828F, "BatteryLevel", ExifValueRule::Formatted, {}},
    {0x8298, "Copyright", ExifValueRule::Formatted, {}},
    {0x829A, "ExposureTime", ExifValueRule::Formatted, {}},
    {0x829D, "FNumber", ExifValueRule::Formatted, {}},
    {0x82A5, "MDFileTag", ExifValueRule::Formatted, {}},
    {0x82A6, "MDScalePixel", ExifValueRule::Formatted, {}},
    {0x82A7, "MDColorTable", ExifValueRule::Formatted, {}},
    {0x82A8, "MDLabName", ExifValueRule::Formatted, {}},
    {0x82A9, "MDSampleInfo", ExifValueRule::Formatted, {}},
    {0x82AA, "MDPrepDate", ExifValueRule::Formatted, {}},
    {0x82AB, "MDPrepTime", ExifValueRule::Formatted, {}},
    {0x82AC, "MDFileUnits", ExifValueRule::Formatted, {}},
    {0x830E, "PixelScale", ExifValueRule::Formatted, {}},
    {0x83BB, "IPTC-NAA", ExifValueRule::Formatted, {}},
    {0x847E, "IntergraphPacketData", ExifValueRule::Formatted, {}},
    {0x847F, "IntergraphFlagRegisters", ExifValueRule::Formatted, {}},
    {0x8480, "IntergraphMatrix", ExifValueRule::Formatted, {}},
    {0x8482, "ModelTiePoint", ExifValueRule::Formatted, {}},
    {0x84E0, "Site", ExifValueRule::Formatted, {}},
    {0x84E1, "ColorSequence", ExifValueRule::Formatted, {}},
    {0x84E2, "IT8Header", ExifValueRule::Formatted, {}},
    {0x84E3, "RasterPadding", ExifValueRule::Formatted, {}},
    {0x84E4, "BitsPerRunLength", ExifValueRule::Formatted, {}},
    {0x84E5, "BitsPerExtendedRunLength", ExifValueRule::Formatted, {}},
    {0x84E6, "ColorTable", ExifValueRule::Formatted, {}},
    {0x84E7, "ImageColorIndicator", ExifValueRule::Formatted, {}},
    {0x84E8, "BackgroundColorIndicator", ExifValueRule::Formatted, {}},
    {0x84E9, "ImageColorValue", ExifValueRule::Formatted, {}},
    {0x84EA, "BackgroundColorValue", ExifValueRule::Formatted, {}},
    {0x84EB, "PixelIntensityRange", ExifValueRule::Formatted, {}},
    {0x84EC, "TransparencyIndicator", ExifValueRule::Formatted, {}},
    {0x84ED, "ColorCharacterization", ExifValueRule::Formatted, {}},
    {0x84EE, "HCUsage", ExifValueRule::Formatted, {}},
    {0x8546, "SEMInfo", ExifValueRule::Formatted, {}},
    {0x8568, "AFCP_IPTC", ExifValueRule::Formatted, {}},
    {0x85D8, "ModelTransform", ExifValueRule::Formatted, {}},
    {0x8606, "LeafData", ExifValueRule::Formatted, {}},
    {0x8769, "ExifOffset", ExifValueRule::Formatted, {}},
    {0x8773, "ICC_Profile", ExifValueRule::Formatted, {}},
    {0x87AC, "ImageLayer", ExifValueRule::Formatted, {}},
    {0x87AF, "GeoTiffDirectory", ExifValueRule::Formatted, {}},
    {0x87B0, "GeoTiffDoubleParams", ExifValueRule::Formatted, {}},
    {0x87B1, "GeoTiffAsciiParams", ExifValueRule::Formatted, {}},
    {0x8822, "ExposureProgram", ExifValueRule::Enumerated, values8822},
    {0x8824, "SpectralSensitivity", ExifValueRule::Formatted, {}},
    {0x8825, "GPSInfo", ExifValueRule::Formatted, {}},
    {0x8827, "ISO", ExifValueRule::Iso, {}},
    {0x8828, "Opto-ElectricConvFactor", ExifValueRule::Formatted, {}},
    {0x8829, "Interlace", ExifValueRule::Formatted, {}},
    {0x882A, "TimeZoneOffset", ExifValueRule::Formatted, {}},
    {0x882B, "SelfTimerMode", ExifValueRule::Formatted, {}},
    {0x885C, "FaxRecvParams", ExifValueRule::Formatted, {}},
    {0x885D, "FaxSubAddress", ExifValueRule::Formatted, {}},
    {0x885E, "FaxRecvTime", ExifValueRule::Formatted, {}},
    {0x888A, "LeafSubIFD", ExifValueRule::Formatted, {}},
    {0x9000, "ExifVersion", ExifValueRule::Formatted, {}},
    {0x9003, "DateTimeOriginal", ExifValueRule::Formatted, {}},
    {0x9004, "CreateDate", ExifValueRule::Formatted, {}},
    {0x9101, "ComponentsConfiguration", ExifValueRule::Formatted, {}},
    {0x9102, "CompressedBitsPerPixel", ExifValueRule::Formatted, {}},
    {0x9201, "ShutterSpeedValue", ExifValueRule::Formatted, {}},
    {0x9202, "ApertureValue", ExifValueRule::Formatted, {}},
    {0x9203, "BrightnessValue", ExifValueRule::Formatted, {}},
    {0x9204, "ExposureCompensation", ExifValueRule::Formatted, {}},
    {0x9205, "MaxApertureValue", ExifValueRule::Formatted, {}},
    {0x9206, "SubjectDistance", ExifValueRule::Formatted, {}},
    {0x9207, "MeteringMode", ExifValueRule::Enumerated, values9207},
    {0x9208, "LightSource", ExifValueRule::Enumerated, values9208},
    {0x9209, "Flash", ExifValueRule::Enumerated, values9209},
    {0x920A, "FocalLength", ExifValueRule::Formatted, {}},
    {0x920B, "FlashEnergy", ExifValueRule::Formatted, {}},
    {0x920C, "SpatialFrequencyResponse", ExifValueRule::Formatted, {}},
    {0x920D, "Noise", ExifValueRule::Formatted, {}},
    {0x920E, "FocalPlaneXResolution", ExifValueRule::Formatted, {}},
    {0x920F, "FocalPlaneYResolution", ExifValueRule::Formatted, {}},
    {0x9210, "FocalPlaneResolutionUnit", ExifValueRule::Enumerated, values9210},
    {0x9211, "ImageNumber", ExifValueRule::Formatted, {}},
    {0x9212, "SecurityClassification", ExifValueRule::SecurityClassification, {}},
    {0x9213, "ImageHistory", ExifValueRule::Formatted, {}},
    {0x9214, "SubjectLocation", ExifValueRule::Formatted, {}},
    {0x9215, "ExposureIndex", ExifValueRule::Formatted, {}},
    {0x9216, "TIFF-EPStandardID", ExifValueRule::Formatted, {}},
    {0x9217, "SensingMethod", ExifValueRule::Enumerated, values9217},
    {0x923F, "StoNits", ExifValueRule::Formatted, {}},
    {0x927C, "927c", ExifValueRule::Formatted, {}},
    {0x9286, "UserComment", ExifValueRule::Formatted, {}},
    {0x9290, "SubSecTime", ExifValueRule::Formatted, {}},
    {0x9291, "SubSecTimeOriginal", ExifValueRule::Formatted, {}},
    {0x9292, "SubSecTimeDigitized", ExifValueRule::Formatted, {}},
    {0x935C, "ImageSourceData", ExifValueRule::Formatted, {}},
    {0x9C9B, "XPTitle", ExifValueRule::Formatted, {}},
    {0x9C9C, "XPComment", ExifValueRule::Formatted, {}},
    {0x9C9D, "XPAuthor", ExifValueRule::Formatted, {}},
    {0x9C9E, "XPKeywords", ExifValueRule::Formatted, {}},
    {0x9C9F, "XPSubject", ExifValueRule::Formatted, {}},
    {0xA000, "FlashpixVersion", ExifValueRule::Formatted, {}},
    {0xA001, "ColorSpace", ExifValueRule::Enumerated, valuesA001},
    {0xA002, "ExifImageWidth", ExifValueRule::Formatted, {}},
    {0xA003, "ExifImageLength", ExifValueRule::Formatted, {}},
    {0xA004, "RelatedSoundFile", ExifValueRule::Formatted, {}},
    {0xA005, "InteropOffset", ExifValueRule::Formatted, {}},
    {0xA20B, "FlashEnergy", ExifValueRule::Formatted, {}},
    {0xA20C, "SpatialFrequencyResponse", ExifValueRule::Formatted, {}},
    {0xA20D, "Noise", ExifValueRule::Formatted, {}},
    {0xA20E, "FocalPlaneXResolution", ExifValueRule::Formatted, {}},
    {0xA20F, "FocalPlaneYResolution", ExifValueRule::Formatted, {}},
    {0xA210, "FocalPlaneResolutionUnit", ExifValueRule::Enumerated, values9210},
    {0xA211, "ImageNumber", ExifValueRule::Formatted, {}},
    {0xA212, "SecurityClassification", ExifValueRule::Formatted, {}},
    {0xA213, "ImageHistory", ExifValueRule::Formatted, {}},
    {0xA214, "SubjectLocation", ExifValueRule::Formatted, {}},
    {0xA215, "ExposureIndex", ExifValueRule::Formatted, {}},
    {0xA216, "TIFF-EPStandardID", ExifValueRule::Formatted, {}},
    {0xA217, "SensingMethod", ExifValueRule::Enumerated, valuesA217},
    {0xA300, "FileSource", ExifValueRule::Enumerated, valuesA300},
    {0xA301, "SceneType", ExifValueRule::Enumerated, valuesA301},
    {0xA302, "CFAPattern", ExifValueRule::Formatted, {}},
    {0xA401, "CustomRendered", ExifValueRule::Enumerated, valuesA401},
    {0xA402, "ExposureMode", ExifValueRule::Enumerated, valuesA402},
    {0xA403, "WhiteBalance", ExifValueRule::Enumerated, valuesA403},
    {0xA404, "DigitalZoomRatio", ExifValueRule::Formatted, {}},
    {0xA405, "FocalLengthIn35mmFormat", ExifValueRule::Formatted, {}},
    {0xA406, "SceneCaptureType", ExifValueRule::Enumerated, valuesA406},
    {0xA407, "GainControl", ExifValueRule::Enumerated, valuesA407},
    {0xA408, "Contrast", ExifValueRule::Enumerated, valuesA408},
    {0xA409, "Saturation", ExifValueRule::Enumerated, valuesA408},
    {0xA40A, "Sharpness", ExifValueRule::Enumerated, valuesA40A},
    {0xA40B, "DeviceSettingDescription", ExifValueRule::Formatted, {}},
    {0xA40C, "SubjectDistanceRange", ExifValueRule::Enumerated, valuesA40C},
    {0xA420, "ImageUniqueID", ExifValueRule::Formatted, {}},
    {0xA480, "GDALMetadata", ExifValueRule::Formatted, {}},
    {0xA481, "GDALNoData", ExifValueRule::Formatted, {}},
    {0xA500, "Gamma", ExifValueRule::Formatted, {}},
    {0xBC01, "PixelFormat", ExifValueRule::PixelFormat, {}},
    {0xBC02, "Transfomation", ExifValueRule::Enumerated, valuesBC02},
    {0xBC03, "Uncompressed", ExifValueRule::Enumerated, valuesBC03},
    {0xBC04, "ImageType", ExifValueRule::Enumerated, valuesBC04},
    {0xBC80, "ImageWidth", ExifValueRule::Formatted, {}},
    {0xBC81, "ImageHeight", ExifValueRule::Formatted, {}},
    {0xBC82, "WidthResolution", ExifValueRule::Formatted, {}},
    {0xBC83, "HeightResolution", ExifValueRule::Formatted, {}},
    {0xBCC0, "ImageOffset", ExifValueRule::Formatted, {}},
    {0xBCC1, "ImageByteCount", ExifValueRule::Formatted, {}},
    {0xBCC2, "AlphaOffset", ExifValueRule::Formatted, {}},
    {0xBCC3, "AlphaByteCount", ExifValueRule::Formatted, {}},
    {0xBCC4, "ImageDataDiscard", ExifValueRule::Enumerated, valuesBCC4},
    {0xBCC5, "AlphaDataDiscard", ExifValueRule::Enumerated, valuesBCC4},
    {0xC427, "OceScanjobDesc", ExifValueRule::Formatted, {}},
    {0xC428, "OceApplicationSelector", ExifValueRule::Formatted, {}},
    {0xC429, "OceIDNumber", ExifValueRule::Formatted, {}},
    {0xC42A, "OceImageLogic", ExifValueRule::Formatted, {}},
    {0xC44F, "Annotations", ExifValueRule::Formatted, {}},
    {0xC4A5, "PrintIM", ExifValueRule::Formatted, {}},
    {0xC612, "DNGVersion", ExifValueRule::Formatted, {}},
    {0xC613, "DNGBackwardVersion", ExifValueRule::Formatted, {}},
    {0xC614, "UniqueCameraModel", ExifValueRule::Formatted, {}},
    {0xC615, "LocalizedCameraModel", ExifValueRule::Formatted, {}},
    {0xC616, "CFAPlaneColor", ExifValueRule::Formatted, {}},
    {0xC617, "CFALayout", ExifValueRule::Enumerated, valuesC617},
    {0xC618, "LinearizationTable", ExifValueRule::Formatted, {}},
    {0xC619, "BlackLevelRepeatDim", ExifValueRule::Formatted, {}},
    {0xC61A, "BlackLevel", ExifValueRule::Formatted, {}},
    {0xC61B, "BlackLevelDeltaH", ExifValueRule::Formatted, {}},
    {0xC61C, "BlackLevelDeltaV", ExifValueRule::Formatted, {}},
    {0xC61D, "WhiteLevel", ExifValueRule::Formatted, {}},
    {0xC61E, "DefaultScale", ExifValueRule::Formatted, {}},
    {0xC61F, "DefaultCropOrigin", ExifValueRule::Formatted, {}},
    {0xC620, "DefaultCropSize", ExifValueRule::Formatted, {}},
    {0xC621, "ColorMatrix1", ExifValueRule::Formatted, {}},
    {0xC622, "ColorMatrix2", ExifValueRule::Formatted, {}},
    {0xC623, "CameraCalibration1", ExifValueRule::Formatted, {}},
    {0xC624, "CameraCalibration2", ExifValueRule::Formatted, {}},
    {0xC625, "ReductionMatrix1", ExifValueRule::Formatted, {}},
    {0xC626, "ReductionMatrix2", ExifValueRule::Formatted, {}},
    {0xC627, "AnalogBalance", ExifValueRule::Formatted, {}},
    {0xC628, "AsShotNeutral", ExifValueRule::Formatted, {}},
    {0xC629, "AsShotWhiteXY", ExifValueRule::Formatted, {}},
    {0xC62A, "BaselineExposure", ExifValueRule::Formatted, {}},
    {0xC62B, "BaselineNoise", ExifValueRule::Formatted, {}},
    {0xC62C, "BaselineSharpness", ExifValueRule::Formatted, {}},
    {0xC62D, "BayerGreenSplit", ExifValueRule::Formatted, {}},
    {0xC62E, "LinearResponseLimit", ExifValueRule::Formatted, {}},
    {0xC62F, "CameraSerialNumber", ExifValueRule::Formatted, {}},
    {0xC630, "DNGLensInfo", ExifValueRule::Formatted, {}},
    {0xC631, "ChromaBlurRadius", ExifValueRule::Formatted, {}},
    {0xC632, "AntiAliasStrength", ExifValueRule::Formatted, {}},
    {0xC633, "ShadowScale", ExifValueRule::Formatted, {}},
    {0xC634, "SR2Private ", ExifValueRule::Formatted, {}},
    {0xC635, "MakerNoteSafety", ExifValueRule::Enumerated, valuesC635},
    {0xC65A, "CalibrationIlluminant1", ExifValueRule::Enumerated, values9208},
    {0xC65B, "CalibrationIlluminant2", ExifValueRule::Enumerated, values9208},
    {0xC65C, "BestQualityScale", ExifValueRule::Formatted, {}},
    {0xC65D, "RawDataUniqueID", ExifValueRule::Formatted, {}},
    {0xC660, "AliasLayerMetadata", ExifValueRule::Formatted, {}},
    {0xC68B, "OriginalRawFileName", ExifValueRule::Formatted, {}},
    {0xC68C, "OriginalRawFileData", ExifValueRule::Formatted, {}},
    {0xC68D, "ActiveArea", ExifValueRule::Formatted, {}},
    {0xC68E, "MaskedAreas", ExifValueRule::Formatted, {}},
    {0xC68F, "AsShotICCProfile", ExifValueRule::Formatted, {}},
    {0xC690, "AsShotPreProfileMatrix", ExifValueRule::Formatted, {}},
    {0xC691, "CurrentICCProfile", ExifValueRule::Formatted, {}},
    {0xC692, "CurrentPreProfileMatrix", ExifValueRule::Formatted, {}},
    {0xFDE8, "OwnerName", ExifValueRule::Formatted, {}},
    {0xFDE9, "SerialNumber", ExifValueRule::Formatted, {}},
    {0xFDEA, "Lens", ExifValueRule::Formatted, {}},
    {0xFE4C, "RawFile", ExifValueRule::Formatted, {}},
    {0xFE4D, "Converter", ExifValueRule::Formatted, {}},
    {0xFE4E, "WhiteBalance", ExifValueRule::Formatted, {}},
    {0xFE51, "Exposure", ExifValueRule::Formatted, {}},
    {0xFE52, "Shadows", ExifValueRule::Formatted, {}},
    {0xFE53, "Brightness", ExifValueRule::Formatted, {}},
    {0xFE54, "Contrast", ExifValueRule::Formatted, {}},
    {0xFE55, "Saturation", ExifValueRule::Formatted, {}},
    {0xFE56, "Sharpness", ExifValueRule::Formatted, {}},
    {0xFE57, "Smoothness", ExifValueRule::Formatted, {}},
    {0xFE58, "MoireFilter", ExifValueRule::Formatted, {}},
};

// Texts for the 0xBC01 PixelFormat rule, keyed by byte 0 of the value alone, so only keys 0 to 255
// can ever be reached. The keys run from 5 to 63 with gaps at 6, 7, 20 and 60. A byte of 15, for
// example, gives "32-bit BGRA", while a byte of 20 gives no text.
constexpr NumberText pixelFormats[] = {
    {5, "Black & White"},
    {8, "8-bit Gray"},
    {9, "16-bit BGR555"},
    {10, "16-bit BGR565"},
    {11, "16-bit Gray"},
    {12, "24-bit BGR"},
    {13, "24-bit RGB"},
    {14, "32-bit BGR"},
    {15, "32-bit BGRA"},
    {16, "32-bit PBGRA"},
    {17, "32-bit Gray Float"},
    {18, "48-bit RGB Fixed Point"},
    {19, "32-bit BGR101010"},
    {21, "48-bit RGB"},
    {22, "64-bit RGBA"},
    {23, "64-bit PRGBA"},
    {24, "96-bit RGB Fixed Point"},
    {25, "128-bit RGBA Float"},
    {26, "128-bit PRGBA Float"},
    {27, "128-bit RGB Float"},
    {28, "32-bit CMYK"},
    {29, "64-bit RGBA Fixed Point"},
    {30, "128-bit RGBA Fixed Point"},
    {31, "64-bit CMYK"},
    {32, "24-bit 3 Channels"},
    {33, "32-bit 4 Channels"},
    {34, "40-bit 5 Channels"},
    {35, "48-bit 6 Channels"},
    {36, "56-bit 7 Channels"},
    {37, "64-bit 8 Channels"},
    {38, "48-bit 3 Channels"},
    {39, "64-bit 4 Channels"},
    {40, "80-bit 5 Channels"},
    {41, "96-bit 6 Channels"},
    {42, "112-bit 7 Channels"},
    {43, "128-bit 8 Channels"},
    {44, "40-bit CMYK Alpha"},
    {45, "80-bit CMYK Alpha"},
    {46, "32-bit 3 Channels Alpha"},
    {47, "40-bit 4 Channels Alpha"},
    {48, "48-bit 5 Channels Alpha"},
    {49, "56-bit 6 Channels Alpha"},
    {50, "64-bit 7 Channels Alpha"},
    {51, "72-bit 8 Channels Alpha"},
    {52, "64-bit 3 Channels Alpha"},
    {53, "80-bit 4 Channels Alpha"},
    {54, "96-bit 5 Channels Alpha"},
    {55, "112-bit 6 Channels Alpha"},
    {56, "128-bit 7 Channels Alpha"},
    {57, "144-bit 8 Channels Alpha"},
    {58, "64-bit RGBA Half"},
    {59, "48-bit RGB Half"},
    {61, "32-bit RGBE"},
    {62, "16-bit Gray Half"},
    {63, "32-bit Gray Fixed Point"},
};

// Pairs for the 0x0212 YCbCrSubSampling rule. Byte 0 is compared with horizontal and byte 2 with
// vertical. Each pair appears once, so the linear search stops at the only match. For example,
// (4,2) gives "YCbCr4:1:0", and an unlisted pair such as (3,1) leaves valueText unchanged.
constexpr SubSamplingText subSamplings[] = {
    {1, 1, "YCbCr4:4:4"},
    {1, 2, "YCbCr4:4:0"},
    {2, 1, "YCbCr4:2:2"},
    {2, 2, "YCbCr4:2:0"},
    {4, 1, "YCbCr4:1:1"},
    {4, 2, "YCbCr4:1:0"},
};

// Letters for the 0x9212 SecurityClassification rule. Each letter is compared as a whole string
// with the stored text once trailing NULs are removed. The comparison is case-sensitive, so a
// stored "s" matches nothing. Extra characters also prevent a match: a stored "ST" matches neither
// "S" nor "T". The 0xA212 row is Formatted and never reaches this table.
constexpr LetterText securityClassifications[] = {
    {"C", "Confidential"},
    {"R", "Restricted"},
    {"S", "Secret"},
    {"T", "Top Secret"},
    {"U", "Unclassified"},
};

// Sentences returned by orientationSentence, keyed 1 to 8 like values0112. They are looked up from
// byte 0 of the raw bytes rather than from the first component, so only the first byte of the
// stored value counts. The spacing around the colons and semicolons, including the double space in
// key 1, is part of the returned text.
constexpr NumberText orientationSentences[] = {
    {1, "0th row : top  ;0th Column : left side"},
    {2, "0th row : top ;0th Column : right side"},
    {3, "0th row : bottom ;0th Column : right side"},
    {4, "0th row : bottom ;0th Column : left side"},
    {5, "0th row : left side ;0th Column : top"},
    {6, "0th row : right side ;0th Column : top"},
    {7, "0th row : right side ;0th Column : bottom"},
    {8, "0th row : left side ;0th Column : bottom"},
};

}  // namespace

// Each accessor returns a span over an array with static storage in an unnamed namespace. The
// spans stay valid for the whole run, and callers can keep the row pointers that findExifTag
// returns.
std::span<const ExifTagRow> exifTagTable() { return tags; }
// Looked up with byte 0 by the PixelFormat rule.
std::span<const NumberText> pixelFormatTable() { return pixelFormats; }
// Searched in order by the YCbCrSubSampling rule, which stops at the first matching pair.
std::span<const SubSamplingText> subSamplingTable() { return subSamplings; }
// Searched in order by the SecurityClassification rule.
std::span<const LetterText> securityClassificationTable() { return securityClassifications; }
// Read only by orientationSentence, never through a tag row.
std::span<const NumberText> orientationSentenceTable() { return orientationSentences; }

}  // namespace tagtext
