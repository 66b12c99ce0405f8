// Tag names and value texts of Kyocera and Contax maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

constexpr MakerRow kyoceraRows[] = {
    {0x0001, "Kyocera Proprietory Format Thumbnail", D::Generic, U::EmptyText, P::None, {}},
    {0x0E00, "Print Image Matching Info", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

extern const MakerTable kyoceraMakerTable{"Kyocera/Contax", kyoceraRows, NoRow::Unknown};

}  // namespace tagtext
