// Tag names and value texts of Ricoh maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

constexpr NumberText ricoh1003[] = {
    {0, "Sharp"},
    {1, "Normal"},
    {2, "Soft"},
};

constexpr MakerRow ricohRows[] = {
    {0x0001, "MakerNoteType", D::Generic, U::EmptyText, P::None, {}},
    {0x0002, "MakerNoteVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x1001, "ImageInfo", D::Generic, U::EmptyText, P::None, {}},
    {0x1003, "Sharpness", D::ByNumber, U::EmptyText, P::None, ricoh1003},
    {0x2001, "RicohSubdir", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

extern const MakerTable ricohMakerTable{"Ricoh", ricohRows, NoRow::Unknown};

}  // namespace tagtext
