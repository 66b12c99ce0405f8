// Tag names and value texts of Nikon maker notes: the early notes with their first-byte codes,
// and the later ones.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Matched on the value's first byte. Keys 7, 8 and 9 give one identical text. The rows here use
// GenericText, so an unlisted byte such as 0 shows the display text.
constexpr NumberText nikonFirstByte0003[] = {
    {1, "VGA Basic"},
    {2, "VGA Normal"},
    {3, "VGA Fine"},
    {4, "SXGA Basic"},
    {5, "SXGA Normal"},
    {6, "SXGA Fine"},
    {7, "Unknown, Possibly XGA (1024x768) Basic"},
    {8, "Unknown, Possibly XGA (1024x768) Basic"},
    {9, "Unknown, Possibly XGA (1024x768) Basic"},
    {10, "UXGA (1600x1200) Basic"},
    {11, "UXGA (1600x1200) Normal"},
    {12, "UXGA (1600x1200) Fine"},
};

constexpr NumberText nikonFirstByte0004[] = {
    {1, "Color"},
    {2, "Monochrome"},
};

constexpr NumberText nikonFirstByte0005[] = {
    {0, "Normal"},
    {1, "Bright+"},
    {2, "Bright-"},
    {3, "Contrast+"},
    {4, "Contrast-"},
};

// Bytes 1 and 3 have no pair, so they fall back to the value's display text.
constexpr NumberText nikonFirstByte0006[] = {
    {0, "ISO80"},
    {2, "ISO160"},
    {4, "ISO320"},
    {5, "ISO100"},
};

// The spellings "Incandescense" and "Fluorescense" are kept as shown.
constexpr NumberText nikonFirstByte0007[] = {
    {0, "Auto"},
    {1, "Preset"},
    {2, "Daylight"},
    {3, "Incandescense"},
    {4, "Fluorescense"},
    {5, "Cloudy"},
    {6, "SpeedLight"},
};

// The five ByFirstByte rows read only the first value byte, so the later bytes never change the
// text. Rows 0x0008 to 0x000B have empty spans and show the display text.
constexpr MakerRow nikonFirstByteRows[] = {
    {0x0003, "Quality", D::ByFirstByte, U::GenericText, P::None, nikonFirstByte0003},
    {0x0004, "Color", D::ByFirstByte, U::GenericText, P::None, nikonFirstByte0004},
    {0x0005, "Image", D::ByFirstByte, U::GenericText, P::None, nikonFirstByte0005},
    {0x0006, "CCD Sensitivity", D::ByFirstByte, U::GenericText, P::None, nikonFirstByte0006},
    {0x0007, "White balance", D::ByFirstByte, U::GenericText, P::None, nikonFirstByte0007},
    {0x0008, "Focus", D::Generic, U::EmptyText, P::None, {}},
    {0x000A, "Digital Zoom", D::Generic, U::EmptyText, P::None, {}},
    {0x000B, "Converter", D::Generic, U::EmptyText, P::None, {}},
};

// ColorSpace has no pair for 0, so a stored 0 gives an empty text.
constexpr NumberText nikon001E[] = {
    {1, "sRGB"},
    {2, "AdobeRGB"},
};

constexpr NumberText nikon0083[] = {
    {0, "MF"},
    {1, "D"},
    {2, "G"},
    {3, "VR"},
};

// Numbers 2 to 6 have no pair, so they give an empty text.
constexpr NumberText nikon0087[] = {
    {0, "Did Not Fire"},
    {1, "Fired, Manual"},
    {7, "Fired, External"},
    {8, "Fired, Commander Mode"},
    {9, "Fired, TTL Mode"},
};

// There is no pair for 3, so it gives an empty text.
constexpr NumberText nikon0089[] = {
    {0, "Continuous"},
    {1, "Delay"},
    {2, "PC Control"},
    {4, "Exposure Bracketing"},
    {5, "Unused LE-NR Slowdown"},
    {6, "White-Balance Bracketing"},
    {7, "IR Control"},
};

constexpr NumberText nikon008A[] = {
    {0, "None"},
    {1, "Auto Release"},
    {2, "Manual Release"},
};

// Keys 3 and 5 are missing between the listed levels, so both give an empty text.
constexpr NumberText nikon00B1[] = {
    {0, "Off"},
    {1, "On for ISO 1600/3200"},
    {2, "Weak"},
    {4, "Normal"},
    {6, "Strong"},
};

// Tags 0x0003 to 0x0007 also appear in nikonFirstByteRows, with other names and the first-byte
// reading; the table chosen decides which applies. The names SerialNumber (0x001D and 0x00A0) and
// Saturation (0x0094 and 0x00AA) each occur twice.
constexpr MakerRow nikonRows[] = {
    {0x0001, "FirmwareVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0002, "ISO", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "ColorMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0004, "Quality", D::Generic, U::EmptyText, P::None, {}},
    {0x0005, "WhiteBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x0006, "Sharpness", D::Generic, U::EmptyText, P::None, {}},
    {0x0007, "FocusMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0008, "FlashSetting", D::Generic, U::EmptyText, P::None, {}},
    {0x0009, "FlashType", D::Generic, U::EmptyText, P::None, {}},
    {0x000B, "WhiteBalanceFineTune", D::Generic, U::EmptyText, P::None, {}},
    {0x000C, "ColorBalance1", D::Generic, U::EmptyText, P::None, {}},
    {0x000D, "ProgramShift", D::Generic, U::EmptyText, P::None, {}},
    {0x000E, "ExposureDifference", D::Generic, U::EmptyText, P::None, {}},
    {0x000F, "ISOSelection", D::Generic, U::EmptyText, P::None, {}},
    {0x0010, "DataDump", D::Generic, U::EmptyText, P::None, {}},
    {0x0011, "NikonPreview", D::Generic, U::EmptyText, P::None, {}},
    {0x0012, "FlashExposureComp", D::Generic, U::EmptyText, P::None, {}},
    {0x0013, "ISOSetting", D::Generic, U::EmptyText, P::None, {}},
    {0x0016, "ImageBoundary", D::Generic, U::EmptyText, P::None, {}},
    {0x0018, "FlashExposureBracketValue", D::Generic, U::EmptyText, P::None, {}},
    {0x0019, "ExposureBracketValue", D::Generic, U::EmptyText, P::None, {}},
    {0x001A, "ImageProcessing", D::Generic, U::EmptyText, P::None, {}},
    {0x001B, "CropHiSpeed", D::Generic, U::EmptyText, P::None, {}},
    {0x001D, "SerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x001E, "ColorSpace", D::ByNumber, U::EmptyText, P::None, nikon001E},
    {0x0080, "ImageAdjustment", D::Generic, U::EmptyText, P::None, {}},
    {0x0081, "ToneComp", D::Generic, U::EmptyText, P::None, {}},
    {0x0082, "AuxiliaryLens", D::Generic, U::EmptyText, P::None, {}},
    {0x0083, "LensType", D::ByNumber, U::EmptyText, P::None, nikon0083},
    {0x0084, "Lens", D::Generic, U::EmptyText, P::None, {}},
    {0x0085, "ManualFocusDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x0086, "DigitalZoom", D::Generic, U::EmptyText, P::None, {}},
    {0x0087, "FlashMode", D::ByNumber, U::EmptyText, P::None, nikon0087},
    {0x0088, "AFInfo", D::Generic, U::EmptyText, P::None, {}},
    {0x0089, "ShootingMode", D::ByNumber, U::EmptyText, P::None, nikon0089},
    {0x008A, "AutoBracketRelease", D::ByNumber, U::EmptyText, P::None, nikon008A},
    {0x008B, "LensFStops", D::Generic, U::EmptyText, P::None, {}},
    {0x008C, "NEFCurve1", D::Generic, U::EmptyText, P::None, {}},
    {0x008D, "ColorHue", D::Generic, U::EmptyText, P::None, {}},
    {0x008F, "SceneMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0090, "LightSource", D::Generic, U::EmptyText, P::None, {}},
    {0x0092, "HueAdjustment", D::Generic, U::EmptyText, P::None, {}},
    {0x0094, "Saturation", D::Generic, U::EmptyText, P::None, {}},
    {0x0095, "NoiseReduction", D::Generic, U::EmptyText, P::None, {}},
    {0x0096, "NEFCurve2", D::Generic, U::EmptyText, P::None, {}},
    {0x0097, "ColorBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x0098, "LensData", D::Generic, U::EmptyText, P::None, {}},
    {0x0099, "RawImageCenter", D::Generic, U::EmptyText, P::None, {}},
    {0x009A, "SensorPixelSize", D::Generic, U::EmptyText, P::None, {}},
    {0x00A0, "SerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x00A2, "ImageDataSize", D::Generic, U::EmptyText, P::None, {}},
    {0x00A5, "ImageCount", D::Generic, U::EmptyText, P::None, {}},
    {0x00A6, "DeletedImageCount", D::Generic, U::EmptyText, P::None, {}},
    {0x00A7, "ShutterCount", D::Generic, U::EmptyText, P::None, {}},
    {0x00A9, "ImageOptimization", D::Generic, U::EmptyText, P::None, {}},
    {0x00AA, "Saturation", D::Generic, U::EmptyText, P::None, {}},
    {0x00AB, "VariProgram", D::Generic, U::EmptyText, P::None, {}},
    {0x00AC, "ImageStabilization", D::Generic, U::EmptyText, P::None, {}},
    {0x00AD, "AFResponse", D::Generic, U::EmptyText, P::None, {}},
    {0x00B1, "HighISONoiseReduction", D::ByNumber, U::EmptyText, P::None, nikon00B1},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x0E01, "NikonCaptureData", D::Generic, U::EmptyText, P::None, {}},
    {0x0E09, "NikonCaptureVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0E0E, "NikonCaptureOffsets", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// Both tables get external linkage through `extern`. In both, a tag with no row gives "Unknown"
// and its display text.
extern const MakerTable nikonFirstByteMakerTable{"Nikon (first-byte notes)", nikonFirstByteRows, NoRow::Unknown};
extern const MakerTable nikonMakerTable{"Nikon", nikonRows, NoRow::Unknown};

}  // namespace tagtext
