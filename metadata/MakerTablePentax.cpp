// Tag names and value texts of Pentax and Asahi maker notes: the plain notes, and the notes
// that open with "AOC".
// Names and texts are kept as older readers have shown them, spellings included.
#include "metadata/MakerNoteNames.h"

namespace tagtext {

namespace {

using D = MakerDecode;
using U = Unmatched;
using P = BitPattern;

// Key 3 is skipped, so only 0, 1, 2 and 4 have text. Like most type 1 tables, this one is read
// through D::ByFirstByte in its row.
constexpr NumberText pentax10001[] = {
    {0, "Auto"},
    {1, "Night-scene"},
    {2, "Manual"},
    {4, "Multiple"},
};

constexpr NumberText pentax10002[] = {
    {0, "Good"},
    {1, "Better"},
    {2, "Best"},
};

constexpr NumberText pentax10003[] = {
    {2, "Custom"},
    {3, "Auto"},
};

constexpr NumberText pentax10004[] = {
    {1, "Auto"},
    {2, "Flash on"},
    {4, "Flash off"},
    {6, "Red-eye Reduction"},
};

constexpr NumberText pentax10007[] = {
    {0, "Auto"},
    {1, "Daylight"},
    {2, "Shade"},
    {3, "Tungsten"},
    {4, "Fluorescent"},
    {5, "Manual"},
};

constexpr NumberText pentax1000A[] = {
    {0, "Off"},
    {1, "On"},
};

constexpr NumberText pentax1000B[] = {
    {0, "Normal"},
    {1, "Soft"},
    {2, "Hard"},
};

// pentax1000C and pentax1000D hold identical entries but stay separate arrays, one per row.
// Editing one changes only the Contrast or the Saturation tag, not both.
constexpr NumberText pentax1000C[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
};

constexpr NumberText pentax1000D[] = {
    {0, "Normal"},
    {1, "Low"},
    {2, "High"},
};

// Two pairs of keys share a text: 10 and 100 both give "ISO 100", and 16 and 200 both give "ISO
// 200".
constexpr NumberText pentax10014[] = {
    {10, "ISO 100"},
    {16, "ISO 200"},
    {100, "ISO 100"},
    {200, "ISO 200"},
};

constexpr NumberText pentax10017[] = {
    {1, "Normal"},
    {2, "Black & White"},
    {3, "Sepia"},
};

// The rows run in ascending tag order, and their names contain spaces, unlike the type 2 names.
// Eleven rows use D::ByFirstByte: ten pair it with U::GenericText, while "Colour" alone uses
// U::EmptyText. The last three rows are D::Generic with an empty {} table. Every row here uses
// P::None.
constexpr MakerRow pentax1Rows[] = {
    {0x0001, "Capture Mode", D::ByFirstByte, U::GenericText, P::None, pentax10001},
    {0x0002, "Quality Level", D::ByFirstByte, U::GenericText, P::None, pentax10002},
    {0x0003, "Focus Mode", D::ByFirstByte, U::GenericText, P::None, pentax10003},
    {0x0004, "Flash Mode", D::ByFirstByte, U::GenericText, P::None, pentax10004},
    {0x0007, "White Balance", D::ByFirstByte, U::GenericText, P::None, pentax10007},
    {0x000A, "Digital Zoom", D::ByFirstByte, U::GenericText, P::None, pentax1000A},
    {0x000B, "Sharpness", D::ByFirstByte, U::GenericText, P::None, pentax1000B},
    {0x000C, "Contrast", D::ByFirstByte, U::GenericText, P::None, pentax1000C},
    {0x000D, "Saturation", D::ByFirstByte, U::GenericText, P::None, pentax1000D},
    {0x0014, "ISO Speed", D::ByFirstByte, U::GenericText, P::None, pentax10014},
    {0x0017, "Colour", D::ByFirstByte, U::EmptyText, P::None, pentax10017},
    {0x0E00, "Print Image Matching Info", D::Generic, U::EmptyText, P::None, {}},
    {0x1000, "Time Zone", D::Generic, U::EmptyText, P::None, {}},
    {0x1001, "Daylight Savings", D::Generic, U::EmptyText, P::None, {}},
};

// This holds keys 0 to 2 of pentax10001 with the same texts, but has no entry for 4.
constexpr NumberText pentax20001[] = {
    {0, "Auto"},
    {1, "Night-scene"},
    {2, "Manual"},
};

// Keys reach 76790, beyond 65535, so the number field of NumberText must hold more than 16 bits. A
// brace initialiser in a constexpr array rejects a narrowing conversion, so a 16-bit field would
// stop these entries from compiling. Key 13 stands apart from the run of 76xxx keys, which ascend
// in steps of varying size.
constexpr NumberText pentax20005[] = {
    {13, "Optio 330/430"},
    {76070, "Optio 230"},
    {76120, "Optio 330GS"},
    {76130, "Optio 450/550"},
    {76140, "Optio S"},
    {76180, "*ist D"},
    {76210, "Optio 33L"},
    {76220, "Optio 33LF"},
    {76230, "Optio 33WR/43WR/555"},
    {76245, "Optio S4"},
    {76290, "Optio MX"},
    {76310, "Optio S4i"},
    {76340, "Optio 30"},
    {76370, "Optio S30"},
    {76390, "Optio 750Z"},
    {76400, "Optio SV"},
    {76405, "Optio SVi"},
    {76410, "Optio X"},
    {76430, "Optio S5i"},
    {76440, "Optio S50"},
    {76450, "*ist DS"},
    {76470, "Optio MX4"},
    {76480, "Optio S5n"},
    {76490, "Optio WP"},
    {76540, "Optio S55"},
    {76560, "Optio S5z"},
    {76570, "*ist DL"},
    {76580, "Optio S60"},
    {76590, "Optio S45"},
    {76600, "Optio S6"},
    {76620, "Optio WPi"},
    {76630, "BenQ DC X600"},
    {76640, "*ist DS2"},
    {76642, "Samsung GX-1S"},
    {76650, "Optio A10"},
    {76670, "*ist DL2"},
    {76672, "Samsung GX-1L"},
    {76700, "K100D"},
    {76720, "Optio T10"},
    {76770, "Optio W10"},
    {76790, "Optio M10"},
};

// Keys 0 to 2 repeat the texts of pentax10002, and keys 3 and 4 add "TIFF" and "RAW".
constexpr NumberText pentax20008[] = {
    {0, "Good"},
    {1, "Better"},
    {2, "Best"},
    {3, "TIFF"},
    {4, "RAW"},
};

// Key order does not follow image size: key 19 gives "320x240" while key 0 gives "640x480". Key 1,
// "Full", is the only entry without dimensions.
constexpr NumberText pentax20009[] = {
    {0, "640x480"},
    {1, "Full"},
    {2, "1024x768"},
    {3, "1280x960"},
    {4, "1600x1200"},
    {5, "2048x1536"},
    {8, "2560x1920"},
    {10, "3264x2448"},
    {19, "320x240"},
    {20, "2288x1712"},
    {21, "2592x1944"},
    {22, "2304x1728"},
    {23, "3056x2296"},
    {25, "2816x2212"},
};

// "Candlelight" appears under both key 1 and key 54, so this text does not identify a single
// stored number.
constexpr NumberText pentax2000B[] = {
    {0, "Program"},
    {1, "Candlelight"},
    {2, "Program AE"},
    {3, "Manual"},
    {5, "Portrait"},
    {6, "Landscape"},
    {8, "Sport"},
    {9, "Night Scene"},
    {11, "Soft"},
    {12, "Surf & Snow"},
    {13, "Sunset"},
    {14, "Autumn"},
    {15, "Flower"},
    {17, "Fireworks"},
    {18, "Text"},
    {19, "Panorama"},
    {30, "Self Portrait"},
    {31, "Illustrations"},
    {33, "Digital Filter"},
    {37, "Museum"},
    {38, "Food"},
    {40, "Green Mode"},
    {49, "Light Pet"},
    {50, "Dark Pet"},
    {51, "Medium Pet"},
    {53, "Underwater"},
    {54, "Candlelight"},
    {55, "Natural Skin Tone"},
    {56, "Synchro Sound Record"},
};

// Keys fall in two groups, 0 to 3 and 256 to 264. Adding 256 to key 0 or key 3 turns "Did not
// fire" into "Fired": 0 gives "Auto, Did not fire", 256 gives "Auto, Fired", and 3 and 259 follow
// the same pattern with red-eye reduction.
constexpr NumberText pentax2000C[] = {
    {0, "Auto, Did not fire"},
    {1, "Off"},
    {3, "Auto, Did not fire, Red-eye reduction"},
    {256, "Auto, Fired"},
    {258, "On"},
    {259, "Auto, Fired, Red-eye reduction"},
    {260, "On, Red-eye reduction"},
    {264, "On, Soft"},
};

constexpr NumberText pentax2000D[] = {
    {0, "Normal"},
    {1, "Macro"},
    {2, "Infinity"},
    {3, "Manual"},
    {5, "Pan Focus"},
};

// Keys 1 to 9 name a three-by-three grid read left to right and top to bottom, so 5 gives
// "Center". Key 0xFFFF, the largest 16-bit value, gives "None". The row using this table is the
// only one in either list with P::Bits16 rather than P::None.
constexpr NumberText pentax2000F[] = {
    {1, "Top-left"},
    {2, "Top-center"},
    {3, "Top-right"},
    {4, "Left"},
    {5, "Center"},
    {6, "Right"},
    {7, "Bottom-left"},
    {8, "Bottom-center"},
    {9, "Bottom-right"},
    {0xFFFF, "None"},
};

// Two key sets reach the same texts. Keys 3 to 21 run in steps of one, while keys 50 to 3200 equal
// their own text. For example, 6 and 100 both give "100". Keys 19 and 20 are absent, so 21 gives
// "3200".
constexpr NumberText pentax20014[] = {
    {3, "50"},
    {4, "64"},
    {5, "80"},
    {6, "100"},
    {7, "125"},
    {8, "160"},
    {9, "200"},
    {10, "250"},
    {11, "320"},
    {12, "400"},
    {13, "500"},
    {14, "640"},
    {15, "800"},
    {16, "1000"},
    {17, "1250"},
    {18, "1600"},
    {21, "3200"},
    {50, "50"},
    {100, "100"},
    {200, "200"},
    {400, "400"},
    {800, "800"},
    {1600, "1600"},
    {3200, "3200"},
};

constexpr NumberText pentax20017[] = {
    {0, "Multi Segment"},
    {1, "Center Weighted"},
    {2, "Spot"},
};

// Keys 0 to 10 run without gaps. 65534 and 65535, the two highest 16-bit values, sit apart from
// them at the top of the range.
constexpr NumberText pentax20019[] = {
    {0, "Auto"},
    {1, "Daylight"},
    {2, "Shade"},
    {3, "Fluorescent"},
    {4, "Tungsten"},
    {5, "Manual"},
    {6, "DaylightFluorescent"},
    {7, "DaywhiteFluorescent"},
    {8, "WhiteFluorescent"},
    {9, "Flash"},
    {10, "Cloudy"},
    {65534, "Unknown"},
    {65535, "User Selected"},
};

constexpr NumberText pentax2001A[] = {
    {1, "Auto (Daylight?)"},
    {2, "Auto (Shade?)"},
    {3, "Auto (Flash?)"},
    {4, "Auto (Tungsten?)"},
    {65534, "Preset (Fireworks?)"},
    {65535, "User-Selected"},
};

// pentax2001F and pentax20020 hold identical entries in separate arrays. Key 256 repeats key 1's
// "Normal", and key 512 repeats key 2's "High".
constexpr NumberText pentax2001F[] = {
    {0, "Low"},
    {1, "Normal"},
    {2, "High"},
    {3, "Med Low"},
    {4, "Med High"},
    {256, "Normal"},
    {512, "High"},
};

constexpr NumberText pentax20020[] = {
    {0, "Low"},
    {1, "Normal"},
    {2, "High"},
    {3, "Med Low"},
    {4, "Med High"},
    {256, "Normal"},
    {512, "High"},
};

// This uses the same key layout as the two tables above, with "Soft" and "Hard" in place of "Low"
// and "High". Keys 256 and 512 again repeat keys 1 and 2.
constexpr NumberText pentax20021[] = {
    {0, "Soft"},
    {1, "Normal"},
    {2, "Hard"},
    {3, "Med Soft"},
    {4, "Med Hard"},
    {256, "Normal"},
    {512, "Hard"},
};

constexpr NumberText pentax20022[] = {
    {0, "Hometown"},
    {1, "Destination"},
};

// Keys 0 to 69 are consecutive with no gaps. Both the HometownCity row (0x0023) and the
// DestinationCity row (0x0024) name this one array, so an edit here changes both tags.
constexpr NumberText pentax20023[] = {
    {0, "Pago Pago"},
    {1, "Honolulu"},
    {2, "Anchorage"},
    {3, "Vancouver"},
    {4, "San Fransisco"},
    {5, "Los Angeles"},
    {6, "Calgary"},
    {7, "Denver"},
    {8, "Mexico City"},
    {9, "Chicago"},
    {10, "Miami"},
    {11, "Toronto"},
    {12, "New York"},
    {13, "Santiago"},
    {14, "Caracus"},
    {15, "Halifax"},
    {16, "Buenos Aires"},
    {17, "Sao Paulo"},
    {18, "Rio de Janeiro"},
    {19, "Madrid"},
    {20, "London"},
    {21, "Paris"},
    {22, "Milan"},
    {23, "Rome"},
    {24, "Berlin"},
    {25, "Johannesburg"},
    {26, "Istanbul"},
    {27, "Cairo"},
    {28, "Jerusalem"},
    {29, "Moscow"},
    {30, "Jeddah"},
    {31, "Tehran"},
    {32, "Dubai"},
    {33, "Karachi"},
    {34, "Kabul"},
    {35, "Male"},
    {36, "Delhi"},
    {37, "Colombo"},
    {38, "Kathmandu"},
    {39, "Dacca"},
    {40, "Yangon"},
    {41, "Bangkok"},
    {42, "Kuala Lumpur"},
    {43, "Vientiane"},
    {44, "Singapore"},
    {45, "Phnom Penh"},
    {46, "Ho Chi Minh"},
    {47, "Jakarta"},
    {48, "Hong Kong"},
    {49, "Perth"},
    {50, "Beijing"},
    {51, "Shanghai"},
    {52, "Manila"},
    {53, "Taipei"},
    {54, "Seoul"},
    {55, "Adelaide"},
    {56, "Tokyo"},
    {57, "Guam"},
    {58, "Sydney"},
    {59, "Noumea"},
    {60, "Wellington"},
    {61, "Auckland"},
    {62, "Lima"},
    {63, "Dakar"},
    {64, "Algiers"},
    {65, "Helsinki"},
    {66, "Athens"},
    {67, "Nairobi"},
    {68, "Amsterdam"},
    {69, "Stockholm"},
};

// pentax20025 and pentax20026 hold the same two entries but are separate arrays, one for the
// HometownDST row and one for the DestinationDST row.
constexpr NumberText pentax20025[] = {
    {0, "No"},
    {1, "Yes"},
};

constexpr NumberText pentax20026[] = {
    {0, "No"},
    {1, "Yes"},
};

constexpr NumberText pentax20037[] = {
    {0, "sRGB"},
    {1, "AdobeRGB"},
};

// Keys ascend from 0x0001 to 0xFF03. Several texts occur under more than one key: "SIGMA" under
// both 0x0003 and 0xFF03, and the same text under 0x0406 and 0x0606, and under 0xFA03 and 0xFA04.
// Some single entries list two or three lenses joined by "or". A text therefore does not lead back
// to one key.
constexpr NumberText pentax2003F[] = {
    {0x0001, "K,M Lens"},
    {0x0002, "A Series Lens"},
    {0x0003, "SIGMA"},
    {0x0104, "smc PENTAX-FA SOFT 28mm F2.8"},
    {0x0105, "smc PENTAX-FA* 24mm F2 AL[IF]"},
    {0x0106, "smc PENTAX-FA* 85mm F1.4[IF]"},
    {0x0204, "smc PENTAX-FA 80-320mm F4.5-5.6"},
    {0x0205, "smc PENTAX-FA 28mm F2.8 AL"},
    {0x0206, "smc PENTAX-FA* 200mm F2.8 ED[IF]"},
    {0x0304, "smc PENTAX-FA 43mm F1.9 Limited"},
    {0x0305, "smc PENTAX-FA 50mm F1.7"},
    {0x0306, "smc PENTAX-FA* 300mm F2.8 ED[IF]"},
    {0x0405, "smc PENTAX-FA 50mm F1.4"},
    {0x0406, "smc PENTAX-FA* 28-70mm F2.8 AL"},
    {0x0505, "smc PENTAX-FA* 600mm F4 ED[IF]"},
    {0x0506, "smc PENTAX-FA* 80-200mm F2.8 ED[IF]"},
    {0x0604, "smc PENTAX-FA 35-80mm F4-5.6"},
    {0x0605, "smc PENTAX-FA* 300mm F4.5 ED[IF]"},
    {0x0606, "smc PENTAX-FA* 28-70mm F2.8 AL"},
    {0x0705, "smc PENTAX-FA 135mm F2.8 [IF]"},
    {0x0706, "smc PENTAX-FA* 80-200mm F2.8 ED[IF]"},
    {0x0805, "smc PENTAX-FA MACRO 50mm F2.8"},
    {0x0806, "smc PENTAX-FA 28-70mm F4AL"},
    {0x0905, "smc PENTAX-FA MACRO 100mm F2.8"},
    {0x0906, "smc PENTAX-FA 20mm F2.8"},
    {0x0A05, "smc PENTAX-FA* 85mm F1.4 [IF]"},
    {0x0A06, "smc PENTAX-FA* 400mm F5.6 ED[IF]"},
    {0x0B05, "smc PENTAX-FA* 200mmF2.8 ED[IF]"},
    {0x0C05, "smc PENTAX-FA 28-80mm F3.5-4.7"},
    {0x0D05, "smc PENTAX-FA 70-200mm F4-5.6"},
    {0x0D06, "smc PENTAX-FA* 400mm F5.6 ED[IF]"},
    {0x0E05, "smc PENTAX-FA* 250-600mm F5.6 ED[IF]"},
    {0x0E06, "smc PENTAX-FA* MACRO 200mm F4 ED[IF]"},
    {0x0F04, "smc PENTAX-FA 28-105mm F4-5.6 [IF]"},
    {0x0F05, "smc PENTAX-FA 28-105mm F4-5.6"},
    {0x1004, "TAMRON AF 80-210mm F4-5.6 (178D)"},
    {0x1005, "smc PENTAX-FA 100-300mm F4.5-5.6"},
    {0x1103, "smc PENTAX-FA SOFT 85mm F2.8"},
    {0x1203, "smc PENTAX-F 1.7X AF ADAPTER"},
    {0x1303, "smc PENTAX-F 24-50mm F4"},
    {0x1304, "TAMRON SP AF 90mm F2.8 (172E)"},
    {0x1403, "smc PENTAX-F 35-80mm F4-5.6"},
    {0x1404, "smc PENTAX-FA 28-80mm F3.5-5.6"},
    {0x1503, "smc PENTAX-F 80-200mm F4.7-5.6"},
    {0x1603, "smc PENTAX-F FISH-EYE 17-28mm F3.5-4.5"},
    {0x1604, "TOKINA 28-80mm F3.5-5.6"},
    {0x1703, "smc PENTAX-F 100-300mm F4.5-5.6"},
    {0x1704, "smc PENTAX-FA 20-35mm F4 AL"},
    {0x1803, "smc PENTAX-F 35-135mm F3.5-4.5"},
    {0x1804, "smc PENTAX-FA 77mm F1.8 Limited"},
    {0x1903, "smc PENTAX-F 35-105mm F4-5.6 or SIGMA AF 28-300 F3.5-5.6 DL IF"},
    {0x1904, "TAMRON SP AF 14mm F2.8"},
    {0x1A03, "smc PENTAX-F* 250-600mm F5.6 ED[IF]"},
    {0x1A04, "smc PENTAX-FA MACRO 100mm F3.5"},
    {0x1B03, "smc PENTAX-F 28-80mm F3.5-4.5"},
    {0x1B04, "TAMRON AF28-300mm F/3.5-6.3 LD Aspherical[IF]Macro (285D)"},
    {0x1C03, "smc PENTAX-F 35-70mm F3.5-4.5"},
    {0x1C04, "smc PENTAX-FA 35mm F2 AL"},
    {0x1D03, "PENTAX-F 28-80mm F3.5-4.5 or SIGMA AF 18-125mm F3.5-5.6 DC"},
    {0x1E03, "PENTAX-F 70-200mm F4-5.6"},
    {0x1F03, "smc PENTAX-F 70-210mm F4-5.6"},
    {0x2003, "smc PENTAX-F 50mm F1.4"},
    {0x2103, "smc PENTAX-F 50mm F1.7"},
    {0x2203, "smc PENTAX-F 135mm F2.8 [IF]"},
    {0x2204, "smc PENTAX-FA 24-90mm F3.5-4.5 AL[IF]"},
    {0x2303, "smc PENTAX-F 28mm F2.8"},
    {0x2304, "smc PENTAX-FA 100-300mm F4.7-5.8"},
    {0x2403, "SIGMA 20mm F1.8 EX DG ASPHERICAL RF"},
    {0x2404, "TAMRON AF70-300mm F/4-5.6 LD MACRO (572D)"},
    {0x2504, "TAMRON SP AF 24-135mm F3.5-5.6 AD AL (190D)"},
    {0x2603, "smc PENTAX-F* 300mm F4.5 ED[IF]"},
    {0x2604, "smc PENTAX-FA 28-105mm F3.2-4.5 AL[IF]"},
    {0x2703, "smc PENTAX-F* 600mm F4 ED[IF]"},
    {0x2704, "smc PENTAX-FA 31mm F1.8AL Limited"},
    {0x2803, "smc PENTAX-F MACRO 100mm F2.8"},
    {0x2903, "smc PENTAX-F MACRO 50mm F2.8"},
    {0x2904, "TAMRON AF 28-200mm Super Zoom F3.8-5.6 Aspherical XR [IF] MACRO (A03)"},
    {0x2B04, "smc PENTAX-FA 28-90mm F3.5-5.6"},
    {0x2C03, "SIGMA 18-50mm F3.5-5.6 DC, 12-24mm F4.5 EX DG or Tamron 35-90mm F4 AF"},
    {0x2C04, "smc PENTAX-FA J 75-300mm F4.5-5.8 AL"},
    {0x2D04, "TAMRON 28-300mm F3.5-6.3 Ultra zoom XR"},
    {0x2E03, "SIGMA APO 70-200mm F2.8 EX"},
    {0x2E04, "smc PENTAX-FA J 28-80mm F3.5-5.6 AL"},
    {0x2F04, "smc PENTAX-FA J 18-35mm F4-5.6 AL"},
    {0x3104, "TAMRON SP AF 28-75mm F2.8 XR Di (A09)"},
    {0x3203, "smc PENTAX-FA 28-70mm F4 AL"},
    {0x3303, "SIGMA 28mm F1.8 EX DG ASPHERICAL MACRO"},
    {0x3304, "smc PENTAX-D FA 50mmF2.8 MACRO"},
    {0x3403, "smc PENTAX-FA 28-200mm F3.8-5.6 AL[IF]"},
    {0x3404, "smc PENTAX-D FA 100mmF2.8 MACRO"},
    {0x3503, "smc PENTAX-FA 28-80mm F3.5-5.6 AL"},
    {0xF404, "smc PENTAX-DA 21mm F3.2 AL Limited"},
    {0xF703, "smc PENTAX-DA FISH-EYE 10-17mm F3.5-4.5 ED[IF]"},
    {0xF704, "smc PENTAX-DA 10-17mm F3.5-4.5 ED [IF] Fisheye zoom"},
    {0xF803, "smc PENTAX-DA 12-24mm F4 ED AL[IF]"},
    {0xF804, "smc PENTAX-DA 12-24mm F4 ED AL [IF]"},
    {0xF904, "TAMRON XR DiII 18-200mm F3.5-6.3 (A14)"},
    {0xFA03, "smc PENTAX-DA 50-200mm F4-5.6 ED"},
    {0xFA04, "smc PENTAX-DA 50-200mm F4-5.6 ED"},
    {0xFB03, "smc PENTAX-DA 40mm F2.8 Limited"},
    {0xFB04, "smc PENTAX-DA 40mm F2.8 Limited"},
    {0xFC03, "smc PENTAX-DA 18-55mm F3.5-5.6 AL"},
    {0xFC04, "smc PENTAX-DA 18-55mm F3.5-5.6 AL"},
    {0xFD03, "smc PENTAX-DA 14mm F2.8 ED[IF]"},
    {0xFD04, "smc PENTAX-DA 14mm F2.8 ED[IF]"},
    {0xFE03, "smc PENTAX-DA 16-45mm F4 ED AL"},
    {0xFE04, "smc PENTAX-DA 16-45mm F4 ED AL"},
    {0xFF03, "SIGMA"},
};

constexpr NumberText pentax20049[] = {
    {0, "Off"},
    {1, "On"},
};

// Type 2 rows run in ascending tag order from 0x0001 to 0x2000, and every row uses U::EmptyText.
// HometownCity and DestinationCity share pentax20023, while each other D::ByNumber row names its
// own table. Every D::Generic row has an empty {} table.
constexpr MakerRow pentax2Rows[] = {
    {0x0001, "PentaxMode", D::ByNumber, U::EmptyText, P::None, pentax20001},
    {0x0002, "PreviewImageSize", D::Generic, U::EmptyText, P::None, {}},
    {0x0003, "PreviewImageLength", D::Generic, U::EmptyText, P::None, {}},
    {0x0004, "PreviewImageStart", D::Generic, U::EmptyText, P::None, {}},
    {0x0005, "PentaxModelID", D::ByNumber, U::EmptyText, P::None, pentax20005},
    {0x0006, "Date", D::Generic, U::EmptyText, P::None, {}},
    {0x0007, "Time", D::Generic, U::EmptyText, P::None, {}},
    {0x0008, "Quality", D::ByNumber, U::EmptyText, P::None, pentax20008},
    {0x0009, "PentaxImageSize", D::ByNumber, U::EmptyText, P::None, pentax20009},
    {0x000B, "PictureMode", D::ByNumber, U::EmptyText, P::None, pentax2000B},
    {0x000C, "FlashMode", D::ByNumber, U::EmptyText, P::None, pentax2000C},
    {0x000D, "FocusMode", D::ByNumber, U::EmptyText, P::None, pentax2000D},
    {0x000F, "AutoAFPoint", D::ByNumber, U::EmptyText, P::Bits16, pentax2000F},
    {0x0010, "FocusPosition", D::Generic, U::EmptyText, P::None, {}},
    {0x0013, "FNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x0014, "ISO", D::ByNumber, U::EmptyText, P::None, pentax20014},
    {0x0016, "ExposureCompensation", D::Generic, U::EmptyText, P::None, {}},
    {0x0017, "MeteringMode", D::ByNumber, U::EmptyText, P::None, pentax20017},
    {0x0019, "WhiteBalance", D::ByNumber, U::EmptyText, P::None, pentax20019},
    {0x001A, "WhiteBalanceMode", D::ByNumber, U::EmptyText, P::None, pentax2001A},
    {0x001B, "BlueBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x001C, "RedBalance", D::Generic, U::EmptyText, P::None, {}},
    {0x001D, "FocalLength", D::Generic, U::EmptyText, P::None, {}},
    {0x001E, "DigitalZoom", D::Generic, U::EmptyText, P::None, {}},
    {0x001F, "Saturation", D::ByNumber, U::EmptyText, P::None, pentax2001F},
    {0x0020, "Contrast", D::ByNumber, U::EmptyText, P::None, pentax20020},
    {0x0021, "Sharpness", D::ByNumber, U::EmptyText, P::None, pentax20021},
    {0x0022, "WorldTimeLocation", D::ByNumber, U::EmptyText, P::None, pentax20022},
    {0x0023, "HometownCity", D::ByNumber, U::EmptyText, P::None, pentax20023},
    {0x0024, "DestinationCity", D::ByNumber, U::EmptyText, P::None, pentax20023},
    {0x0025, "HometownDST", D::ByNumber, U::EmptyText, P::None, pentax20025},
    {0x0026, "DestinationDST", D::ByNumber, U::EmptyText, P::None, pentax20026},
    {0x0029, "FrameNumber", D::Generic, U::EmptyText, P::None, {}},
    {0x0037, "ColorSpace", D::ByNumber, U::EmptyText, P::None, pentax20037},
    {0x0039, "RawImageSize", D::Generic, U::EmptyText, P::None, {}},
    {0x003F, "LensType", D::ByNumber, U::EmptyText, P::None, pentax2003F},
    {0x0049, "NoiseReduction", D::ByNumber, U::EmptyText, P::None, pentax20049},
    {0x0200, "BlackPoint", D::Generic, U::EmptyText, P::None, {}},
    {0x0201, "WhitePoint", D::Generic, U::EmptyText, P::None, {}},
    {0x03FE, "DataDump", D::Generic, U::EmptyText, P::None, {}},
    {0x0402, "ToneCurve", D::Generic, U::EmptyText, P::None, {}},
    {0x0403, "ToneCurves", D::Generic, U::EmptyText, P::None, {}},
    {0x0E00, "PrintIM", D::Generic, U::EmptyText, P::None, {}},
    {0x1000, "HometownCityCode", D::Generic, U::EmptyText, P::None, {}},
    {0x1001, "DestinationCityCode", D::Generic, U::EmptyText, P::None, {}},
    {0x2000, "PreviewImageData", D::Generic, U::EmptyText, P::None, {}},
};

}  // namespace

// Both tables need extern to be reachable from other files, since a const object at namespace
// scope otherwise has internal linkage. Type 1 is built with NoRow::Nothing and type 2 with
// NoRow::Unknown, so the two note layouts differ in that setting as well as in their rows.
extern const MakerTable pentaxMakerTable1{"Pentax (type 1)", pentax1Rows, NoRow::Nothing};
extern const MakerTable pentaxMakerTable2{"Pentax (type 2)", pentax2Rows, NoRow::Unknown};

}  // namespace tagtext
