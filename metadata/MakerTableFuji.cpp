// Tag names and value texts of Fuji maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Sharpness keys run from 1 to 5, so a stored 0 gives an empty text.
constexpr NumberText fuji1001[] = {
    {1, "Soft"},
    {2, "Soft2"},
    {3, "Normal"},
    {4, "Hard"},
    {5, "Hard2"},
};

// The keys jump in large steps, with three neighbours at 768 to 770. Only the listed numbers
// match, so a value like 1 or 257 gives an empty text.
constexpr NumberText fuji1002[] = {
    {0, "Auto"},
    {256, "Daylight"},
    {512, "Cloudy"},
    {768, "Daylight Fluorescent"},
    {769, "Day White Fluorescent"},
    {770, "White Fluorescent"},
    {1024, "Incandescent"},
    {3840, "Custom"},
};

// Shares keys 0, 256 and 512 with the Contrast pairs in fuji1004; only Saturation has 768.
constexpr NumberText fuji1003[] = {
    {0, "Normal"},
    {256, "High"},
    {512, "Low"},
    {768, "None (B&W)"},
};

constexpr NumberText fuji1004[] = {
    {0, "Normal"},
    {256, "High"},
    {512, "Low"},
};

constexpr NumberText fuji1010[] = {
    {0, "Auto"},
    {1, "On"},
    {2, "Off"},
    {3, "Red-eye reduction"},
};

constexpr NumberText fuji1020[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText fuji1021[] = {
    {0, "Auto"},
    {1, "Manual"},
};

constexpr NumberText fuji1030[] = {
    {0, "Off"},
    {1, "On"},
};

// There is no pair for 3, and the priority modes use 256, 512 and 768, so any value in between
// gives an empty text.
constexpr NumberText fuji1031[] = {
    {0, "Auto"},
    {1, "Portrait"},
    {2, "Landscape"},
    {4, "Sports"},
    {5, "Night Scene"},
    {6, "Program AE"},
    {256, "Aperture-priority AE"},
    {512, "Shutter speed priority AE"},
    {768, "Manual"},
};

constexpr NumberText fuji1100[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText fuji1210[] = {
    {0, "Standard"},
    {16, "Chrome"},
    {48, "B & W"},
};

constexpr NumberText fuji1300[] = {
    {0, "None"},
    {1, "Blur Warning"},
};

constexpr NumberText fuji1301[] = {
    {0, "Good"},
    {1, "Out of focus"},
};

constexpr NumberText fuji1302[] = {
    {0, "Good"},
    {1, "Bad exposure"},
};

constexpr NumberText fuji1400[] = {
    {1, "Standard"},
    {3, "Wide"},
};

constexpr NumberText fuji1401[] = {
    {0, "F0/Standard"},
    {256, "F1/Studio Portrait"},
    {512, "F2/Fujichrome"},
    {768, "F3/Studio Portrait Ex"},
    {1024, "F4/Velvia"},
};

// The row uses Bits16, and 0x8000 is 32768, which is 2^15. A value read as signed 16-bit, -32768,
// also matches here, since -32768 + 65536 = 32768. Keys 0 to 513 are below 2^15 and match only as
// they stand.
constexpr NumberText fuji1402[] = {
    {0, "Auto (100-400%)"},
    {1, "RAW"},
    {256, "Standard (100%)"},
    {512, "Wide1 (230%)"},
    {513, "Wide2 (400%)"},
    {0x8000, "Film Simulation Mode"},
};

// Rows run in rising tag order. Only the 0x1402 row sets a bit pattern; every other row matches
// numbers exactly.
constexpr MakerRow fujiRows[] = {
    {0x0000, "Version", D::Generic, U::EmptyText, P::None, {}},
    {0x1000, "Quality", D::Generic, U::EmptyText, P::None, {}},
    {0x1001, "Sharpness", D::ByNumber, U::EmptyText, P::None, fuji1001},
    {0x1002, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, fuji1002},
    {0x1003, "Saturation", D::ByNumber, U::EmptyText, P::None, fuji1003},
    {0x1004, "Contrast", D::ByNumber, U::EmptyText, P::None, fuji1004},
    {0x1010, "FujiFlashMode", D::ByNumber, U::EmptyText, P::None, fuji1010},
    {0x1011, "FlashStrength", D::Generic, U::EmptyText, P::None, {}},
    {0x1020, "Macro", D::ByNumber, U::EmptyText, P::None, fuji1020},
    {0x1021, "FocusMode", D::ByNumber, U::EmptyText, P::None, fuji1021},
    {0x1023, "FocusPixel", D::Generic, U::EmptyText, P::None, {}},
    {0x1030, "SlowSync", D::ByNumber, U::EmptyText, P::None, fuji1030},
    {0x1031, "PictureMode", D::ByNumber, U::EmptyText, P::None, fuji1031},
    {0x1100, "AutoBracketing", D::ByNumber, U::EmptyText, P::None, fuji1100},
    {0x1101, "SequenceNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x1210, "ColorMode", D::ByNumber, U::EmptyText, P::None, fuji1210},
    {0x1300, "BlurWarning", D::ByNumber, U::EmptyText, P::None, fuji1300},
    {0x1301, "FocusWarning", D::ByNumber, U::EmptyText, P::None, fuji1301},
    {0x1302, "ExposureWarning", D::ByNumber, U::EmptyText, P::None, fuji1302},
    {0x1400, "DynamicRange", D::ByNumber, U::EmptyText, P::None, fuji1400},
    {0x1401, "FilmMode", D::ByNumber, U::EmptyText, P::None, fuji1401},
    {0x1402, "DynamicRangeSetting", D::ByNumber, U::EmptyText, P::Bits16, fuji1402},
    {0x1403, "DevelopmentDynamicRange", D::Generic, U::EmptyText, P::None, {}},
    {0x1404, "MinFocalLength", D::Generic, U::EmptyText, P::None, {}},
    {0x1405, "MaxFocalLength", D::Generic, U::EmptyText, P::None, {}},
    {0x1406, "MaxApertureAtMinFocal", D::Generic, U::EmptyText, P::None, {}},
    {0x1407, "MaxApertureAtMaxFocal", D::Generic, U::EmptyText, P::None, {}},
    {0x8000, "FileSource", D::Generic, U::EmptyText, P::None, {}},
    {0x8002, "OrderNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x8003, "FrameNumber", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// `extern` gives the const object external linkage for the header's declaration. Tags with no row
// get "Unknown" and their display text.
extern const MakerTable fujiMakerTable{"Fuji", fujiRows, NoRow::Unknown};

}  // namespace tagtext
