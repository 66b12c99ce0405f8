// Tag names and value texts of Olympus maker notes; Konica/Minolta, Agfa and Epson notes use
// the same tags.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// ColorMode keys 0 to 4 have no gaps, so only numbers outside that range give an empty text.
constexpr NumberText olympus0101[] = {
    {0, "Natural color"},
    {1, "Black&white"},
    {2, "Vivid color"},
    {3, "Solarization"},
    {4, "Adobe RGB"},
};

// This table and olympus0103 hold the same pairs for two rows that are both named MinoltaQuality.
// A change meant for both must be made in each array.
constexpr NumberText olympus0102[] = {
    {0, "Raw"},
    {1, "Superfine"},
    {2, "Fine"},
    {3, "Normal"},
    {4, "Economy"},
    {5, "Extra fine"},
};

constexpr NumberText olympus0103[] = {
    {0, "Raw"},
    {1, "Superfine"},
    {2, "Fine"},
    {3, "Normal"},
    {4, "Economy"},
    {5, "Extra fine"},
};

// Only 1 and 5 are named, so 0 and 2 to 4 give an empty text.
constexpr NumberText olympus0107[] = {
    {1, "Off"},
    {5, "On"},
};

constexpr NumberText olympus010A[] = {
    {0, "ISO Setting Used"},
    {1, "High Key"},
    {2, "Low Key"},
};

// Several texts name two or three lenses, and some texts repeat under two keys; "AF50mm F1.7" is
// both 25501 and 26131. The largest key, 45741, is above 2^15. Because the row's pattern is None,
// its signed 16-bit reading, 45741 - 65536 = -19795, does not match.
constexpr NumberText olympus010C[] = {
    {1, "AF80-200mm F2.8G"},
    {2, "AF28-70mm F2.8G"},
    {6, "AF24-85mm F3.5-4.5"},
    {7, "AF100-400mm F4.5-6.7(D)"},
    {11, "AF300mm F4G"},
    {12, "AF100mm F2.8 Soft"},
    {15, "AF400mm F4.5G"},
    {16, "AF17-35mm F3.5G"},
    {19, "AF35mm/1.4"},
    {20, "STF135mm F2.8[T4.5]"},
    {23, "AF200mm F4G Macro"},
    {24, "AF24-105mm F3.5-4.5(D) or SIGMA 18-50mm F2.8"},
    {25, "AF100-300mm F4.5-5.6(D)"},
    {27, "AF85mm F1.4G"},
    {28, "AF100mm F2.8 Macro(D)"},
    {29, "AF75-300mm F4.5-5.6(D)"},
    {30, "AF28-80mm F3.5-5.6(D)"},
    {31, "AF50mm F2.8 Macro(D) or AF50mm F3.5 Macro"},
    {32, "AF100-400mm F4.5-6.7(D) x1.5"},
    {33, "AF70-200mm F2.8G SSM"},
    {35, "AF85mm F1.4G(D) Limited"},
    {38, "AF17-35mm F2.8-4(D)"},
    {39, "AF28-75mm F2.8(D)"},
    {40, "AFDT18-70mm F3.5-5.6(D)"},
    {128, "TAMRON 18-200, 28-300 or 80-300mm F3.5-6.3"},
    {25501, "AF50mm F1.7"},
    {25521, "TOKINA 19-35mm F3.5-4.5 or TOKINA 28-70mm F2.8 AT-X"},
    {25541, "AF35-105mm F3.5-4.5"},
    {25551, "AF70-210mm F4 Macro or SIGMA 70-210mm F4-5.6 APO"},
    {25581, "AF24-50mm F4"},
    {25611, "SIGMA 70-300mm F4-5.6 or SIGMA 300mm F4 APO Macro"},
    {25621, "AF50mm F1.4 NEW"},
    {25631, "AF300mm F2.8G"},
    {25641, "AF50mm F2.8 Macro"},
    {25661, "AF24mm F2.8"},
    {25721, "AF500mm F8 Reflex"},
    {25781, "AF16mm F2.8 Fisheye or SIGMA 8mm F4 Fisheye"},
    {25791, "AF20mm F2.8"},
    {25811, "AF100mm F2.8 Macro(D), TAMRON 90mm F2.8 Macro or SIGMA 180mm F5.6 Macro"},
    {25858, "TAMRON 24-135mm F3.5-5.6"},
    {25891, "TOKINA 80-200mm F2.8"},
    {25921, "AF85mm F1.4G(D)"},
    {25931, "AF200mm F2.8G"},
    {25961, "AF28mm F2"},
    {25981, "AF100mm F2"},
    {26061, "AF100-300mm F4.5-5.6(D)"},
    {26081, "AF300mm F2.8G"},
    {26121, "AF200mm F2.8G(D)"},
    {26131, "AF50mm F1.7"},
    {26241, "AF35-80mm F4-5.6"},
    {45741, "AF200mm F2.8G x2 or TOKINA 300mm F2.8 x2"},
};

// Macro adds 2 for "Super Macro", while BWMode in olympus0203 stops at 1.
constexpr NumberText olympus0202[] = {
    {0, "Off"},
    {1, "On"},
    {2, "Super Macro"},
};

constexpr NumberText olympus0203[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText olympus0302[] = {
    {0, "Off"},
    {1, "On"},
    {2, "On (Preset)"},
};

// FlashMode names only 2 and 3, so 0 and 1 give an empty text.
constexpr NumberText olympus1004[] = {
    {2, "On"},
    {3, "Off"},
};

// The keys skip 2 and 3, and both give an empty text.
constexpr NumberText olympus1005[] = {
    {0, "None"},
    {1, "Internal"},
    {4, "External"},
    {5, "Internal + External"},
};

constexpr NumberText olympus100B[] = {
    {0, "Auto"},
    {1, "Manual"},
};

constexpr NumberText olympus100F[] = {
    {0, "Normal"},
    {1, "Hard"},
    {2, "Soft"},
};

// Both 0 and 1 give "Auto". Keys 2 and 4 carry their number in the text so that they can be told
// apart.
constexpr NumberText olympus1015[] = {
    {0, "Auto"},
    {1, "Auto"},
    {2, "Auto (2)"},
    {3, "3700 Kelvin"},
    {4, "Auto (4)"},
    {5, "4500 Kelvin"},
    {6, "5500 Kelvin"},
    {7, "6500 Kelvin"},
    {8, "7500 Kelvin"},
};

constexpr NumberText olympus1026[] = {
    {0, "No"},
    {1, "Yes"},
};

// The order runs downward, with 0 as "High" and 2 as "Low", unlike the Sharpness keys in
// olympus100F.
constexpr NumberText olympus1029[] = {
    {0, "High"},
    {1, "Normal"},
    {2, "Low"},
};

constexpr NumberText olympus1035[] = {
    {0, "No"},
    {1, "Yes"},
};

constexpr NumberText olympus1039[] = {
    {0, "Interlaced"},
    {1, "Progressive"},
};

constexpr NumberText olympus103A[] = {
    {0, "Off"},
    {1, "On"},
};

// Rows run in rising tag order. Some names are shared by two tags: ImageStabilization (0x0018
// generic, 0x0107 by number), SerialNumber (0x0404, 0x101A) and PreviewImageStart (0x0088,
// 0x1036). The title alone does not show which tag was read.
constexpr MakerRow olympusRows[] = {
    {0x0000, "MakerNoteVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0001, "MinoltaCameraSettingsOld", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "MinoltaCameraSettings", D::Generic, U::EmptyText, P::None, {}},
    {0x0004, "MinoltaCameraSettings7D", D::Generic, U::EmptyText, P::None, {}},
    {0x0018, "ImageStabilization", D::Generic, U::EmptyText, P::None, {}},
    {0x0040, "CompressedImageSize", D::Generic, U::EmptyText, P::None, {}},
    {0x0081, "PreviewImageData", D::Generic, U::EmptyText, P::None, {}},
    {0x0088, "PreviewImageStart", D::Generic, U::EmptyText, P::None, {}},
    {0x0089, "PreviewImageLength", D::Generic, U::EmptyText, P::None, {}},
    {0x0100, "ThumbnailImage", D::Generic, U::EmptyText, P::None, {}},
    {0x0101, "ColorMode", D::ByNumber, U::EmptyText, P::None, olympus0101},
    {0x0102, "MinoltaQuality", D::ByNumber, U::EmptyText, P::None, olympus0102},
    {0x0103, "MinoltaQuality", D::ByNumber, U::EmptyText, P::None, olympus0103},
    {0x0107, "ImageStabilization", D::ByNumber, U::EmptyText, P::None, olympus0107},
    {0x010A, "ZoneMatching", D::ByNumber, U::EmptyText, P::None, olympus010A},
    {0x010B, "ColorTemperature", D::Generic, U::EmptyText, P::None, {}},
    {0x010C, "LensID", D::ByNumber, U::EmptyText, P::None, olympus010C},
    {0x0114, "MinoltaCameraSettings5D", D::Generic, U::EmptyText, P::None, {}},
    {0x0200, "SpecialMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0201, "Quality", D::Generic, U::EmptyText, P::None, {}},
    {0x0202, "Macro", D::ByNumber, U::EmptyText, P::None, olympus0202},
    {0x0203, "BWMode", D::ByNumber, U::EmptyText, P::None, olympus0203},
    {0x0204, "DigitalZoom", D::Generic, U::EmptyText, P::None, {}},
    {0x0205, "FocalPlaneDiagonal", D::Generic, U::EmptyText, P::None, {}},
    {0x0206, "LensDistortionParams", D::Generic, U::EmptyText, P::None, {}},
    {0x0207, "CameraType", D::Generic, U::EmptyText, P::None, {}},
    {0x0208, "TextInfo", D::Generic, U::EmptyText, P::None, {}},
    {0x0209, "CameraID", D::Generic, U::EmptyText, P::None, {}},
    {0x020B, "EpsonImageWidth", D::Generic, U::EmptyText, P::None, {}},
    {0x020C, "EpsonImageHeight", D::Generic, U::EmptyText, P::None, {}},
    {0x020D, "EpsonSoftware", D::Generic, U::EmptyText, P::None, {}},
    {0x0280, "PreviewImage", D::Generic, U::EmptyText, P::None, {}},
    {0x0302, "OneTouchWB", D::ByNumber, U::EmptyText, P::None, olympus0302},
    {0x0404, "SerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x0F00, "DataDump", D::Generic, U::EmptyText, P::None, {}},
    {0x0F01, "DataDump2", D::Generic, U::EmptyText, P::None, {}},
    {0x1000, "ShutterSpeedValue", D::Generic, U::EmptyText, P::None, {}},
    {0x1001, "ISOValue", D::Generic, U::EmptyText, P::None, {}},
    {0x1002, "ApertureValue", D::Generic, U::EmptyText, P::None, {}},
    {0x1003, "BrightnessValue", D::Generic, U::EmptyText, P::None, {}},
    {0x1004, "FlashMode", D::ByNumber, U::EmptyText, P::None, olympus1004},
    {0x1005, "FlashDevice", D::ByNumber, U::EmptyText, P::None, olympus1005},
    {0x1006, "ExposureCompensation", D::Generic, U::EmptyText, P::None, {}},
    {0x1007, "SensorTemperature", D::Generic, U::EmptyText, P::None, {}},
    {0x1008, "LensTemperature", D::Generic, U::EmptyText, P::None, {}},
    {0x100B, "FocusMode", D::ByNumber, U::EmptyText, P::None, olympus100B},
    {0x100C, "ManualFocusDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x100D, "ZoomStepCount", D::Generic, U::EmptyText, P::None, {}},
    {0x100E, "FocusStepCount", D::Generic, U::EmptyText, P::None, {}},
    {0x100F, "Sharpness", D::ByNumber, U::EmptyText, P::None, olympus100F},
    {0x1010, "FlashChargeLevel", D::Generic, U::EmptyText, P::None, {}},
    {0x1011, "ColorMatrix", D::Generic, U::EmptyText, P::None, {}},
    {0x1012, "BlackLevel", D::Generic, U::EmptyText, P::None, {}},
    {0x1015, "WBMode", D::ByNumber, U::EmptyText, P::None, olympus1015},
    {0x1017, "RedBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x1018, "BlueBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x101A, "SerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x1023, "FlashExposureComp", D::Generic, U::EmptyText, P::None, {}},
    {0x1026, "ExternalFlashBounce", D::ByNumber, U::EmptyText, P::None, olympus1026},
    {0x1027, "ExternalFlashZoom", D::Generic, U::EmptyText, P::None, {}},
    {0x1028, "ExternalFlashMode", D::Generic, U::EmptyText, P::None, {}},
    {0x1029, "Contrast", D::ByNumber, U::EmptyText, P::None, olympus1029},
    {0x102A, "SharpnessFactor", D::Generic, U::EmptyText, P::None, {}},
    {0x102B, "ColorControl", D::Generic, U::EmptyText, P::None, {}},
    {0x102C, "ValidBits", D::Generic, U::EmptyText, P::None, {}},
    {0x102D, "CoringFilter", D::Generic, U::EmptyText, P::None, {}},
    {0x102E, "OlympusImageWidth", D::Generic, U::EmptyText, P::None, {}},
    {0x102F, "OlympusImageHeight", D::Generic, U::EmptyText, P::None, {}},
    {0x1034, "CompressionRatio", D::Generic, U::EmptyText, P::None, {}},
    {0x1035, "PreviewImageValid", D::ByNumber, U::EmptyText, P::None, olympus1035},
    {0x1036, "PreviewImageStart", D::Generic, U::EmptyText, P::None, {}},
    {0x1037, "PreviewImageLength", D::Generic, U::EmptyText, P::None, {}},
    {0x1039, "CCDScanMode", D::ByNumber, U::EmptyText, P::None, olympus1039},
    {0x103A, "NoiseReduction", D::ByNumber, U::EmptyText, P::None, olympus103A},
    {0x103B, "InfinityLensStep", D::Generic, U::EmptyText, P::None, {}},
    {0x103C, "NearLensStep", D::Generic, U::EmptyText, P::None, {}},
    {0x2010, "Equipment", D::Generic, U::EmptyText, P::None, {}},
    {0x2020, "CameraSettings", D::Generic, U::EmptyText, P::None, {}},
    {0x2030, "RawDevelopment", D::Generic, U::EmptyText, P::None, {}},
    {0x2040, "ImageProcessing", D::Generic, U::EmptyText, P::None, {}},
    {0x2050, "FocusInfo", D::Generic, U::EmptyText, P::None, {}},
    {0x3000, "RawInfo", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// One table serves every maker named in its string. `extern` gives the const object external
// linkage, and tags with no row give "Unknown" with their display text.
extern const MakerTable olympusMakerTable{"Olympus, Konica/Minolta, Agfa, Epson", olympusRows, NoRow::Unknown};

}  // namespace tagtext
