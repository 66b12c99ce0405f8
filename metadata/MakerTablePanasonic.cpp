// Tag names and value texts of Panasonic maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Each NumberText pairs a stored number with the text shown for it. The keys here are 2, 3, 6 and
// 7, so 0, 1, 4 and 5 have no entry. The rows array links this table to tag 0x0001.
constexpr NumberText panasonic0001[] = {
    {2, "High"},
    {3, "Normal"},
    {6, "Very High"},
    {7, "Raw"},
};

// The keys jump from 5 to 8 and then to 10, so 6, 7 and 9 have no text here. Like every row in
// panasonicRows, the row naming this table pairs it with U::EmptyText for numbers it lacks.
constexpr NumberText panasonic0003[] = {
    {1, "Auto"},
    {2, "Daylight"},
    {3, "Cloudy"},
    {4, "Halogen"},
    {5, "Manual"},
    {8, "Flash"},
    {10, "Black & White"},
};

constexpr NumberText panasonic0007[] = {
    {1, "Auto"},
    {2, "Manual"},
    {4, "Auto, Focus button"},
    {5, "Auto, Continuous"},
};

constexpr NumberText panasonic000F[] = {
    {1, "Spot Mode On"},
    {16, "Spot Mode Off"},
};

constexpr NumberText panasonic001A[] = {
    {2, "On, Mode 1"},
    {3, "Of"},
    {4, "On, Mode 2"},
};

constexpr NumberText panasonic001C[] = {
    {1, "On"},
    {2, "Off"},
    {257, "Tele-Macro"},
};

constexpr NumberText panasonic001F[] = {
    {1, "Normal"},
    {2, "Portrait"},
    {3, "Scenery"},
    {4, "Sports"},
    {5, "Night Portrait"},
    {6, "Program"},
    {7, "Aperture Priority"},
    {8, "Shutter Priority"},
    {9, "Macro"},
    {11, "Manual"},
    {13, "Panning"},
    {18, "Fireworks"},
    {19, "Party"},
    {20, "Snow"},
    {21, "Night Scenery"},
    {22, "Food"},
};

constexpr NumberText panasonic0020[] = {
    {1, "Yes"},
    {2, "No"},
};

constexpr NumberText panasonic0028[] = {
    {1, "Off"},
    {2, "Warm"},
    {3, "Cool"},
    {4, "Black & White"},
    {5, "Sepia"},
};

constexpr NumberText panasonic002A[] = {
    {0, "Off"},
    {1, "Low/High Quality"},
    {2, "Infinite"},
};

// Six keys give only three texts, each twice: 0 and 272 both map to "Normal", 1 and 256 to "Low",
// and 2 and 288 to "High". A text therefore cannot be traced back to a single stored number.
constexpr NumberText panasonic002C[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
    {256, "Low"},
    {272, "Normal"},
    {288, "High"},
};

constexpr NumberText panasonic002D[] = {
    {0, "Standard"},
    {1, "Low"},
    {2, "High"},
};

constexpr NumberText panasonic002E[] = {
    {1, "Off"},
    {2, "10s"},
    {3, "2s"},
};

constexpr NumberText panasonic0030[] = {
    {1, "Horizontal (normal)"},
    {6, "Rotate 90 CW"},
    {8, "Rotate 270 CW"},
};

constexpr NumberText panasonic0032[] = {
    {0, "Normal"},
    {1, "Natural"},
};

// Each row gives, in order: tag number, name, decode kind, unmatched choice, bit pattern and value
// table. Rows run in ascending tag order from 0x0001 to 0x0E00. Every D::ByNumber row names one of
// the tables above, and every D::Generic row carries an empty {} table.
constexpr MakerRow panasonicRows[] = {
    {0x0001, "ImageQuality", D::ByNumber, U::EmptyText, P::None, panasonic0001},
    {0x0002, "FirmwareVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, panasonic0003},
    {0x0007, "FocusMode", D::ByNumber, U::EmptyText, P::None, panasonic0007},
    {0x000F, "SpotMode", D::ByNumber, U::EmptyText, P::None, panasonic000F},
    {0x001A, "ImageStabilizer", D::ByNumber, U::EmptyText, P::None, panasonic001A},
    {0x001C, "MacroMode", D::ByNumber, U::EmptyText, P::None, panasonic001C},
    {0x001F, "ShootingMode", D::ByNumber, U::EmptyText, P::None, panasonic001F},
    {0x0020, "Audio", D::ByNumber, U::EmptyText, P::None, panasonic0020},
    {0x0021, "DataDump", D::Generic, U::EmptyText, P::None, {}},
    {0x0023, "WhiteBalanceBias", D::Generic, U::EmptyText, P::None, {}},
    {0x0024, "FlashBias", D::Generic, U::EmptyText, P::None, {}},
    {0x0025, "InternalSerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x0028, "ColorEffect", D::ByNumber, U::EmptyText, P::None, panasonic0028},
    {0x002A, "BurstMode", D::ByNumber, U::EmptyText, P::None, panasonic002A},
    {0x002B, "SequenceNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x002C, "Contrast", D::ByNumber, U::EmptyText, P::None, panasonic002C},
    {0x002D, "NoiseReduction", D::ByNumber, U::EmptyText, P::None, panasonic002D},
    {0x002E, "SelfTimer", D::ByNumber, U::EmptyText, P::None, panasonic002E},
    {0x0030, "Rotation", D::ByNumber, U::EmptyText, P::None, panasonic0030},
    {0x0032, "ColorMode", D::ByNumber, U::EmptyText, P::None, panasonic0032},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// The const object needs extern, because a const object at namespace scope otherwise has internal
// linkage and could not be reached from other files. NoRow::Unknown is chosen here, where the
// Sanyo table and the type 1 table use NoRow::Nothing.
extern const MakerTable panasonicMakerTable{"Panasonic", panasonicRows, NoRow::Unknown};

}  // namespace tagtext
