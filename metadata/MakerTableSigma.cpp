// Tag names and value texts of Sigma and Foveon maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Every row decodes its value with MakerDecode::Generic, falls back to Unmatched::EmptyText, has
// no bit pattern and no value list, so only the tag names come from here. Codes run upward from
// 0x0002 to 0x0019, and 0x0013 has no row.
constexpr MakerRow sigmaRows[] = {
    {0x0002, "SerialNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "DriveMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0004, "ResolutionMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0005, "AFMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0006, "FocusSetting", D::Generic, U::EmptyText, P::None, {}},
    {0x0007, "WhiteBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x0008, "ExposureMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0009, "MeteringMode", D::Generic, U::EmptyText, P::None, {}},
    {0x000A, "Lens", D::Generic, U::EmptyText, P::None, {}},
    {0x000B, "ColorSpace", D::Generic, U::EmptyText, P::None, {}},
    {0x000C, "ExposureCompensation", D::Generic, U::EmptyText, P::None, {}},
    {0x000D, "Contrast", D::Generic, U::EmptyText, P::None, {}},
    {0x000E, "Shadow", D::Generic, U::EmptyText, P::None, {}},
    {0x000F, "Highlight", D::Generic, U::EmptyText, P::None, {}},
    {0x0010, "Saturation", D::Generic, U::EmptyText, P::None, {}},
    {0x0011, "Sharpness", D::Generic, U::EmptyText, P::None, {}},
    {0x0012, "X3FillLight", D::Generic, U::EmptyText, P::None, {}},
    {0x0014, "ColorAdjustment", D::Generic, U::EmptyText, P::None, {}},
    {0x0015, "AdjustmentMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0016, "Quality", D::Generic, U::EmptyText, P::None, {}},
    {0x0017, "Firmware", D::Generic, U::EmptyText, P::None, {}},
    {0x0018, "Software", D::Generic, U::EmptyText, P::None, {}},
    {0x0019, "AutoBracket", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// The table joins the shown name "Sigma/Foveon" with the rows above and names NoRow::Unknown as
// what a tag code absent from sigmaRows gets.
extern const MakerTable sigmaMakerTable{"Sigma/Foveon", sigmaRows, NoRow::Unknown};

}  // namespace tagtext
