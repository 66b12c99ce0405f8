// Tag names and value texts of Sony maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

constexpr NumberText sonyB040[] = {
    {0, "Of"},
    {1, "On"},
};

constexpr NumberText sonyB041[] = {
    {0, "Auto"},
    {6, "Program"},
    {7, "Aperture Priority"},
    {8, "Shutter Priority"},
    {9, "Night Scene"},
    {15, "Manual"},
};

constexpr MakerRow sonyRows[] = {
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0xB020, "ColorModeSetting", D::Generic, U::EmptyText, P::None, {}},
    {0xB027, "LensID", D::Generic, U::EmptyText, P::None, {}},
    {0xB028, "MinoltaMakerNote", D::Generic, U::EmptyText, P::None, {}},
    {0xB040, "Macro", D::ByNumber, U::EmptyText, P::None, sonyB040},
    {0xB041, "ExposureMode", D::ByNumber, U::EmptyText, P::None, sonyB041},
};

}  // namespace

extern const MakerTable sonyMakerTable{"Sony", sonyRows, NoRow::Unknown};

}  // namespace tagtext
