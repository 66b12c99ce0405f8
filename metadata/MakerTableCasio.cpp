// Tag names and value texts of Casio maker notes: the plain notes, and the notes that open with
// "QVC".
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// RecordingMode pairs, matched on the entry's first component as a number. Two numbers can give
// one text: 2 and 7 both give "Panorama", and 3 and 10 both give "Night Scene". A number with no
// pair, such as 6, gives an empty text, because the row's Unmatched is EmptyText.
constexpr NumberText casio10001[] = {
    {1, "Single Shutter"},
    {2, "Panorama"},
    {3, "Night Scene"},
    {4, "Portrait"},
    {5, "Landscape"},
    {7, "Panorama"},
    {10, "Night Scene"},
    {15, "Portrait"},
    {16, "Landscape"},
};

// Quality pairs start at 1. A stored 0 has no pair, so it shows as an empty text.
constexpr NumberText casio10002[] = {
    {1, "Economy"},
    {2, "Normal"},
    {3, "Fine"},
};

// FocusMode has no pair for 6, or for anything below 2, so those numbers give an empty text.
constexpr NumberText casio10003[] = {
    {2, "Macro"},
    {3, "Auto"},
    {4, "Manual"},
    {5, "Infinity"},
    {7, "Spot AF"},
};

// Both 3 and 4 give "Off", so the shown text cannot tell which of the two numbers was stored.
constexpr NumberText casio10004[] = {
    {1, "Auto"},
    {2, "On"},
    {3, "Off"},
    {4, "Off"},
    {5, "Red-eye Reduction"},
};

// These keys run from 11 to 15 and belong to tag 0x0005. Tag 0x0019 has the same name but its own
// table, casio10019, with keys 1 to 3.
constexpr NumberText casio10005[] = {
    {11, "Weak"},
    {12, "Low"},
    {13, "Normal"},
    {14, "High"},
    {15, "Strong"},
};

// 129 is the only key above 5, so every number from 6 to 128 gives an empty text.
constexpr NumberText casio10007[] = {
    {1, "Auto"},
    {2, "Tungsten"},
    {3, "Daylight"},
    {4, "Fluorescent"},
    {5, "Shade"},
    {129, "Manual"},
};

// These keys need more than 16 bits, so the value is matched whole. Both 0x10001 and 0x20000 give
// "2x". The row's pattern is None, so only the exact number matches; no signed reading is tried.
constexpr NumberText casio1000A[] = {
    {0x10000, "Off"},
    {0x10001, "2x"},
    {0x19999, "1.6x"},
    {0x20000, "2x"},
    {0x33333, "3.2x"},
    {0x40000, "4x"},
};

// Two runs of keys, 0 to 2 and 16 to 18. Both 0 and 16 give "Normal".
constexpr NumberText casio1000B[] = {
    {0, "Normal"},
    {1, "Soft"},
    {2, "Hard"},
    {16, "Normal"},
    {17, "+1"},
    {18, "-1"},
};

// Holds the same pairs as casio1000D, but each row keeps its own array, so changing one leaves the
// other as it is.
constexpr NumberText casio1000C[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
    {16, "Normal"},
    {17, "+1"},
    {18, "-1"},
};

constexpr NumberText casio1000D[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
    {16, "Normal"},
    {17, "+1"},
    {18, "-1"},
};

// The texts mix levels, ISO figures and offsets. Both 64 and 80 give "Normal", and any unlisted
// number gives an empty text.
constexpr NumberText casio10014[] = {
    {64, "Normal"},
    {80, "Normal"},
    {100, "High (or ISO 100)"},
    {125, "+1.0"},
    {180, "ISO 180"},
    {244, "+3.0"},
    {250, "+2.0"},
    {300, "ISO 300"},
    {500, "ISO 500"},
};

constexpr NumberText casio10016[] = {
    {1, "Off"},
    {2, "Red"},
    {3, "Green"},
    {4, "Blue"},
    {5, "Flesh Tones"},
};

constexpr NumberText casio10017[] = {
    {1, "Off"},
    {2, "Black & White"},
    {3, "Sepia"},
    {4, "Red"},
    {5, "Green"},
    {6, "Blue"},
    {7, "Yellow"},
    {8, "Pink"},
    {9, "Purple"},
};

// Keys 1 to 17 have no gaps, so only 0 and numbers above 17 give an empty text.
constexpr NumberText casio10018[] = {
    {1, "Center"},
    {2, "Upper Left"},
    {3, "Upper Right"},
    {4, "Near Left/Right of Center"},
    {5, "Far Left/Right of Center"},
    {6, "Far Left/Right of Center/Bottom"},
    {7, "Top Near-Left"},
    {8, "Near Upper/Left"},
    {9, "Top Near-Right"},
    {10, "Top Left"},
    {11, "Top Center"},
    {12, "Top Right"},
    {13, "Center Left"},
    {14, "Center Right"},
    {15, "Bottom Left"},
    {16, "Bottom Center"},
    {17, "Bottom Right"},
};

constexpr NumberText casio10019[] = {
    {1, "Normal"},
    {2, "Weak"},
    {3, "Strong"},
};

// Each row holds tag, name, decode, unmatched, pattern and pairs, in that order. Generic rows
// carry an empty span and show the value's display text. Tags 0x0005 and 0x0019 share the name
// FlashIntensity, so the title alone does not tell them apart.
constexpr MakerRow casio1Rows[] = {
    {0x0001, "RecordingMode", D::ByNumber, U::EmptyText, P::None, casio10001},
    {0x0002, "Quality", D::ByNumber, U::EmptyText, P::None, casio10002},
    {0x0003, "FocusMode", D::ByNumber, U::EmptyText, P::None, casio10003},
    {0x0004, "FlashMode", D::ByNumber, U::EmptyText, P::None, casio10004},
    {0x0005, "FlashIntensity", D::ByNumber, U::EmptyText, P::None, casio10005},
    {0x0006, "ObjectDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x0007, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, casio10007},
    {0x000A, "DigitalZoom", D::ByNumber, U::EmptyText, P::None, casio1000A},
    {0x000B, "Sharpness", D::ByNumber, U::EmptyText, P::None, casio1000B},
    {0x000C, "Contrast", D::ByNumber, U::EmptyText, P::None, casio1000C},
    {0x000D, "Saturation", D::ByNumber, U::EmptyText, P::None, casio1000D},
    {0x0014, "CCDSensitivity", D::ByNumber, U::EmptyText, P::None, casio10014},
    {0x0016, "Enhancement", D::ByNumber, U::EmptyText, P::None, casio10016},
    {0x0017, "Filter", D::ByNumber, U::EmptyText, P::None, casio10017},
    {0x0018, "AFPoint", D::ByNumber, U::EmptyText, P::None, casio10018},
    {0x0019, "FlashIntensity", D::ByNumber, U::EmptyText, P::None, casio10019},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
};

// Has the same texts as type 1's Quality table, casio10002, but the keys start at 0, so each
// number sits one below the type 1 key for the same text.
constexpr NumberText casio20008[] = {
    {0, "Economy"},
    {1, "Normal"},
    {2, "Fine"},
};

// The keys have gaps, so values from 1 to 3 or from 6 to 19 give an empty text.
constexpr NumberText casio20009[] = {
    {0, "640x480"},
    {4, "1600x1200"},
    {5, "2048x1536"},
    {20, "2288x1712"},
    {21, "2592x1944"},
    {22, "2304x1728"},
    {36, "3008x2008"},
};

constexpr NumberText casio2000D[] = {
    {0, "Normal"},
    {1, "Macro"},
};

// Maps keys 3, 4, 6 and 9 to the texts "50", "64", "100" and "200". Any other key, such as 5,
// gives an empty text rather than the number itself.
constexpr NumberText casio20014[] = {
    {3, "50"},
    {4, "64"},
    {6, "100"},
    {9, "200"},
};

constexpr NumberText casio20019[] = {
    {0, "Auto"},
    {1, "Daylight"},
    {2, "Shade"},
    {3, "Tungsten"},
    {4, "Fluorescent"},
    {5, "Manual"},
};

constexpr NumberText casio2001F[] = {
    {0, "Low"},
    {1, "Normal"},
    {2, "High"},
};

constexpr NumberText casio20020[] = {
    {0, "Low"},
    {1, "Normal"},
    {2, "High"},
};

constexpr NumberText casio20021[] = {
    {0, "Soft"},
    {1, "Normal"},
    {2, "Hard"},
};

// The question marks in the texts are kept as shown. Numbers 2, 5 and 7 to 9 give an empty text.
constexpr NumberText casio22012[] = {
    {0, "Manual"},
    {1, "Daylight"},
    {3, "Shade"},
    {4, "Flash?"},
    {6, "Fluorescent"},
    {10, "Tungsten"},
    {12, "Flash"},
};

constexpr NumberText casio23000[] = {
    {2, "Program AE"},
    {3, "Shutter Priority"},
    {4, "Aperture Priority"},
    {5, "Manual"},
    {6, "Best Shot"},
};

// Has one pair only. The SelfTimer row uses GenericText, so any number other than 1 shows the
// value's display text, not an empty one.
constexpr NumberText casio23001[] = {
    {1, "Off"},
};

constexpr NumberText casio23002[] = {
    {1, "Economy"},
    {2, "Normal"},
    {3, "Fine"},
};

constexpr NumberText casio23003[] = {
    {0, "Manual?"},
    {1, "Fixation?"},
    {2, "Macro"},
    {3, "Single-Area Auto Focus"},
    {6, "Multi-Area Auto Focus"},
};

constexpr NumberText casio23007[] = {
    {0, "Off"},
    {1, "On?"},
};

constexpr NumberText casio23008[] = {
    {1, "On"},
    {2, "Off"},
};

// Has only a pair for 0. Rows 0x3015 to 0x3017 use GenericText, so any nonzero value shows its
// display text.
constexpr NumberText casio23015[] = {
    {0, "Off"},
};

constexpr NumberText casio23016[] = {
    {0, "Off"},
};

constexpr NumberText casio23017[] = {
    {0, "Off"},
};

constexpr NumberText casio23020[] = {
    {0, "Off"},
    {1, "On"},
    {2, "Best Shot"},
};

// Rows run in rising tag order. Some tags also appear in casio1Rows with other names and pairs;
// 0x0014 is CCDSensitivity there and ISO here. Which table is chosen therefore changes both the
// title and the text.
constexpr MakerRow casio2Rows[] = {
    {0x0002, "PreviewImageSize", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "PreviewImageLength", D::Generic, U::EmptyText, P::None, {}},
    {0x0004, "PreviewImageStart", D::Generic, U::EmptyText, P::None, {}},
    {0x0008, "QualityMode", D::ByNumber, U::EmptyText, P::None, casio20008},
    {0x0009, "CasioImageSize", D::ByNumber, U::EmptyText, P::None, casio20009},
    {0x000D, "FocusMode", D::ByNumber, U::EmptyText, P::None, casio2000D},
    {0x0014, "ISO", D::ByNumber, U::EmptyText, P::None, casio20014},
    {0x0019, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, casio20019},
    {0x001D, "FocalLength", D::Generic, U::EmptyText, P::None, {}},
    {0x001F, "Saturation", D::ByNumber, U::EmptyText, P::None, casio2001F},
    {0x0020, "Contrast", D::ByNumber, U::EmptyText, P::None, casio20020},
    {0x0021, "Sharpness", D::ByNumber, U::EmptyText, P::None, casio20021},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x2000, "PreviewImage", D::Generic, U::EmptyText, P::None, {}},
    {0x2011, "WhiteBalanceBias", D::Generic, U::EmptyText, P::None, {}},
    {0x2012, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, casio22012},
    {0x2022, "ObjectDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x2034, "FlashDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x3000, "RecordMode", D::ByNumber, U::EmptyText, P::None, casio23000},
    {0x3001, "SelfTimer", D::ByNumber, U::GenericText, P::None, casio23001},
    {0x3002, "Quality", D::ByNumber, U::EmptyText, P::None, casio23002},
    {0x3003, "FocusMode", D::ByNumber, U::EmptyText, P::None, casio23003},
    {0x3006, "TimeZone", D::Generic, U::EmptyText, P::None, {}},
    {0x3007, "BestShotMode", D::ByNumber, U::EmptyText, P::None, casio23007},
    {0x3008, "AutoISO", D::ByNumber, U::EmptyText, P::None, casio23008},
    {0x3011, "Sharpness", D::Generic, U::EmptyText, P::None, {}},
    {0x3012, "Contrast", D::Generic, U::EmptyText, P::None, {}},
    {0x3013, "Saturation", D::Generic, U::EmptyText, P::None, {}},
    {0x3014, "CCDISOSensitivity", D::Generic, U::EmptyText, P::None, {}},
    {0x3015, "ColorMode", D::ByNumber, U::GenericText, P::None, casio23015},
    {0x3016, "Enhancement", D::ByNumber, U::GenericText, P::None, casio23016},
    {0x3017, "Filter", D::ByNumber, U::GenericText, P::None, casio23017},
    {0x301D, "BracketSequence", D::Generic, U::EmptyText, P::None, {}},
    {0x3020, "ImageStabilization", D::ByNumber, U::EmptyText, P::None, casio23020},
};

}  // namespace

// `extern` gives these namespace-scope const objects external linkage, which lets the header's
// declarations resolve to them. NoRow::Unknown makes a tag with no row give the name "Unknown" and
// the display text.
extern const MakerTable casioMakerTable1{"Casio (type 1)", casio1Rows, NoRow::Unknown};
extern const MakerTable casioMakerTable2{"Casio (type 2)", casio2Rows, NoRow::Unknown};

}  // namespace tagtext
