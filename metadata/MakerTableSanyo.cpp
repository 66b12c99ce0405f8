// Tag names and value texts of Sanyo maker notes.
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Keys fall in three runs of eight: 0 to 7, 256 to 263 and 512 to 519. The text before the slash
// follows the run, and the text after it follows the offset within the run. For example, 258 = 256
// + 2 gives "Fine/Medium Low", sharing "Medium Low" with key 2.
constexpr NumberText sanyo0201[] = {
    {0, "Normal/Very Low"},
    {1, "Normal/Low"},
    {2, "Normal/Medium Low"},
    {3, "Normal/Medium"},
    {4, "Normal/Medium High"},
    {5, "Normal/High"},
    {6, "Normal/Very High"},
    {7, "Normal/Super High"},
    {256, "Fine/Very Low"},
    {257, "Fine/Low"},
    {258, "Fine/Medium Low"},
    {259, "Fine/Medium"},
    {260, "Fine/Medium High"},
    {261, "Fine/High"},
    {262, "Fine/Very High"},
    {263, "Fine/Super High"},
    {512, "Super Fine/Very Low"},
    {513, "Super Fine/Low"},
    {514, "Super Fine/Medium Low"},
    {515, "Super Fine/Medium"},
    {516, "Super Fine/Medium High"},
    {517, "Super Fine/High"},
    {518, "Super Fine/Very High"},
    {519, "Super Fine/Super High"},
};

constexpr NumberText sanyo0202[] = {
    {0, "Normal"},
    {1, "Macro"},
    {2, "View"},
    {3, "Manual"},
};

constexpr NumberText sanyo020E[] = {
    {0, "None"},
    {1, "Standard"},
    {2, "Best"},
    {3, "Adjust Exposure"},
};

// sanyo020F, sanyo0210, sanyo0213, sanyo0214, sanyo0216, sanyo0218, sanyo0219, sanyo021B and
// sanyo021D all hold the same two entries, 0 "Off" and 1 "On". Each is a separate array named by
// one row, so changing one alters only its own tag.
constexpr NumberText sanyo020F[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0210[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0213[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0214[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0216[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0217[] = {
    {0, "Record while down"},
    {1, "Press start, press stop"},
};

constexpr NumberText sanyo0218[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo0219[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo021B[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText sanyo021D[] = {
    {0, "Off"},
    {1, "On"},
};

// This has the same keys 0 and 1 as the Off/On tables, but with the texts "No" and "Yes".
constexpr NumberText sanyo021E[] = {
    {0, "No"},
    {1, "Yes"},
};

constexpr NumberText sanyo021F[] = {
    {0, "Off"},
    {1, "Sport"},
    {2, "TV"},
    {3, "Night"},
    {4, "User 1"},
    {5, "User 2"},
};

// Keys 0 to 3 are positions in the list of rates, not the rates themselves: key 2 gives "15
// frames/sec".
constexpr NumberText sanyo0224[] = {
    {0, "5 frames/sec"},
    {1, "10 frames/sec"},
    {2, "15 frames/sec"},
    {3, "20 frames/sec"},
};

constexpr NumberText sanyo0225[] = {
    {0, "Auto"},
    {1, "Force"},
    {2, "Disabled"},
    {3, "Red eye"},
};

// Rows run in ascending tag order from 0x00FF to 0x0F00, and every row uses U::EmptyText and
// P::None. Each D::ByNumber row names its own table, and each D::Generic row carries an empty {}
// table.
constexpr MakerRow sanyoRows[] = {
    {0x00FF, "MakerNoteOffset", D::Generic, U::EmptyText, P::None, {}},
    {0x0100, "SanyoThumbnail", D::Generic, U::EmptyText, P::None, {}},
    {0x0200, "SpecialMode", D::Generic, U::EmptyText, P::None, {}},
    {0x0201, "SanyoQuality", D::ByNumber, U::EmptyText, P::None, sanyo0201},
    {0x0202, "Macro", D::ByNumber, U::EmptyText, P::None, sanyo0202},
    {0x0204, "DigitalZoom", D::Generic, U::EmptyText, P::None, {}},
    {0x0207, "SoftwareVersion", D::Generic, U::EmptyText, P::None, {}},
    {0x0208, "PictInfo", D::Generic, U::EmptyText, P::None, {}},
    {0x0209, "CameraID", D::Generic, U::EmptyText, P::None, {}},
    {0x020E, "SequentialShot", D::ByNumber, U::EmptyText, P::None, sanyo020E},
    {0x020F, "WideRange", D::ByNumber, U::EmptyText, P::None, sanyo020F},
    {0x0210, "ColorAdjustmentMode", D::ByNumber, U::EmptyText, P::None, sanyo0210},
    {0x0213, "QuickShot", D::ByNumber, U::EmptyText, P::None, sanyo0213},
    {0x0214, "SelfTimer", D::ByNumber, U::EmptyText, P::None, sanyo0214},
    {0x0216, "VoiceMemo", D::ByNumber, U::EmptyText, P::None, sanyo0216},
    {0x0217, "RecordShutterRelease", D::ByNumber, U::EmptyText, P::None, sanyo0217},
    {0x0218, "FlickerReduce", D::ByNumber, U::EmptyText, P::None, sanyo0218},
    {0x0219, "OpticalZoomOn", D::ByNumber, U::EmptyText, P::None, sanyo0219},
    {0x021B, "DigitalZoomOn", D::ByNumber, U::EmptyText, P::None, sanyo021B},
    {0x021D, "LightSourceSpecial", D::ByNumber, U::EmptyText, P::None, sanyo021D},
    {0x021E, "Resaved", D::ByNumber, U::EmptyText, P::None, sanyo021E},
    {0x021F, "SceneSelect", D::ByNumber, U::EmptyText, P::None, sanyo021F},
    {0x0223, "ManualFocusDistance", D::Generic, U::EmptyText, P::None, {}},
    {0x0224, "SequenceShotInterval", D::ByNumber, U::EmptyText, P::None, sanyo0224},
    {0x0225, "FlashMode", D::ByNumber, U::EmptyText, P::None, sanyo0225},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x0F00, "DataDump", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// extern gives this const table external linkage so other files can reach it. Like the type 1
// table, it uses NoRow::Nothing rather than the NoRow::Unknown used by the Panasonic and type 2
// tables.
extern const MakerTable sanyoMakerTable{"Sanyo", sanyoRows, NoRow::Nothing};

}  // namespace tagtext
