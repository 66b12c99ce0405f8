// Names of IPTC-IIM datasets and the texts of their coded values, as older readers have
// shown them (their spellings included).
#include "metadata/IptcNames.h"

namespace tagtext {

namespace {

// Codes picked by the first raw byte of FileFormat and ObjectPreviewFileFormat. Both rows share
// this table, so an edit here changes the text of both datasets. A byte 11 gives the JFIF text. A
// byte outside 0 to 29 finds no pair, and the dataset text is then empty.
constexpr NumberText fileFormats[] = {
    {0, "No ObjectData"},
    {1, "IPTC-NAA Digital Newsphoto Parameter Record"},
    {2, "IPTC7901 Recommended Message Format"},
    {3, "Tagged Image File Format (Adobe/Aldus Image data)"},
    {4, "Illustrator (Adobe Graphics data)"},
    {5, "AppleSingle (Apple Computer Inc)"},
    {6, "NAA 89-3 (ANPA 1312)"},
    {7, "MacBinary II"},
    {8, "IPTC Unstructured Character Oriented File Format (UCOFF)"},
    {9, "United Press International ANPA 1312 variant"},
    {10, "United Press International Down-Load Message"},
    {11, "JPEG File Interchange (JFIF)"},
    {12, "Photo-CD Image-Pac (Eastman Kodak)"},
    {13, "Bit Mapped Graphics File [.BMP] (Microsoft)"},
    {14, "Digital Audio File [.WAV] (Microsoft & Creative Labs)"},
    {15, "Audio plus Moving Video [.AVI] (Microsoft)"},
    {16, "PC DOS/Windows Executable Files [.COM][.EXE]"},
    {17, "Compressed Binary File [.ZIP] (PKWare Inc)"},
    {18, "Audio Interchange File Format AIFF (Apple Computer Inc)"},
    {19, "RIFF Wave (Microsoft Corporation)"},
    {20, "Freehand (Macromedia/Aldus)"},
    {21, "Hypertext Markup Language [.HTML] (The Internet Society)"},
    {22, "MPEG 2 Audio Layer 2 (Musicom), ISO/IEC"},
    {23, "MPEG 2 Audio Layer 3, ISO/IEC"},
    {24, "Portable Document File [.PDF] Adobe"},
    {25, "News Industry Text Format (NITF)"},
    {26, "Tape Archive [.TAR]"},
    {27, "Tidningarnas Telegrambyra NITF version (TTNITF DTD)"},
    {28, "Ritzaus Bureau NITF version (RBNITF DTD)"},
    {29, "Corel Draw [.CDR]"},
};

// Read with the FirstByte rule, so the code is the byte's value, not an ASCII digit. A byte 0x02
// gives "Object Replace", but the character "2" (byte 50) matches nothing and gives empty text.
constexpr NumberText actionsAdvised[] = {
    {1, "Object Kill"},
    {2, "Object Replace"},
    {3, "Ojbect Append"},
    {4, "Object Reference"},
};

// Matched by TextCode, which compares the whole decoded text exactly and case-sensitively. "a"
// gives "Morning", while "A" or "a " gives empty text.
constexpr CodeText objectCycles[] = {
    {"a", "Morning"},
    {"b", "Both Morning and Evening"},
    {"p", "Evening"},
};

// Single-letter codes with exact matching: "P" gives "Portrait", and any extra character means no
// match.
constexpr CodeText imageOrientations[] = {
    {"L", "Landscape"},
    {"P", "Portrait"},
    {"S", "Square"},
};

// Two-character codes, a digit and then a letter, each matched as a whole text. "2M" gives "Stereo
// Music". The text must hold just the code, because a trailing byte makes the comparison fail.
constexpr CodeText audioTypes[] = {
    {"0T", "Text Only"},
    {"1A", "Mono Actuality"},
    {"1C", "Mono Question and Answer Session"},
    {"1M", "Mono Music"},
    {"1Q", "Mono Response to a Question"},
    {"1R", "Mono Raw Sound"},
    {"1S", "Mono Scener"},
    {"1V", "Mono Voicer"},
    {"1W", "Mono Wrap"},
    {"2A", "Stereo Actuality"},
    {"2C", "Stereo Question and Answer Session"},
    {"2M", "Stereo Music"},
    {"2Q", "Stereo Response to a Question"},
    {"2R", "Stereo Raw Sound"},
    {"2S", "Stereo Scener"},
    {"2V", "Stereo Voicer"},
    {"2W", "Stereo Wrap"},
};

// First-byte codes 0 to 3; any other byte leaves the text empty.
constexpr NumberText supplementalTypes[] = {
    {0, "Main Image"},
    {1, "Reduced Resolution Image"},
    {2, "Logo"},
    {3, "Rasterized Caption"},
};

// These values go past one byte, so the row uses NumberCode: the value's text is parsed as a
// number and then looked up. Text reading "301" that num::parse turns into 301 gives "3
// Components, Frame Sequential in Multiple Objects". Text that does not parse gives empty text.
constexpr NumberText colorRepresentations[] = {
    {0, "No Image, Single Frame"},
    {100, "Monochrome, Single Frame"},
    {300, "3 Components, Single Frame"},
    {301, "3 Components, Frame Sequential in Multiple Objects"},
    {302, "3 Components, Frame Sequential in One Object"},
    {303, "3 Components, Line Sequential"},
    {304, "3 Components, Pixel Sequential"},
    {305, "3 Components, Special Interleaving"},
    {400, "4 Components, Single Frame"},
    {401, "4 Components, Frame Sequential in Multiple Objects"},
    {402, "4 Components, Frame Sequential in One Object"},
    {403, "4 Components, Line Sequential"},
    {404, "4 Components, Pixel Sequential"},
    {405, "4 Components, Special Interleaving"},
};

// First-byte codes 1 to 8. A byte 0 matches no pair here, so it also gives empty text.
constexpr NumberText interchangeColorSpaces[] = {
    {1, "X,Y,Z CIE"},
    {2, "RGB SMPTE"},
    {3, "Y,U,V (K) (D65)"},
    {4, "RGB Device Dependent"},
    {5, "CMY (K) Device Dependent"},
    {6, "Lab (K) CIE"},
    {7, "YCbCr"},
    {8, "sRGB"},
};

// First-byte codes 0 to 2 for SampleStructure. The display strings are returned exactly as
// written.
constexpr NumberText sampleStructures[] = {
    {0, "OrthogonalConstangSampling"},
    {1, "Orthogonal4-2-2Sampling"},
    {2, "CompressionDependent"},
};

// First-byte codes 0 to 7. Each text names the horizontal and vertical scan order, with the
// first-named direction scanned first.
constexpr NumberText scanningDirections[] = {
    {0, "L-R, Top-Bottom"},
    {1, "R-L, Top-Bottom"},
    {2, "L-R, Bottom-Top"},
    {3, "R-L, Bottom-Top"},
    {4, "Top-Bottom, L-R"},
    {5, "Bottom-Top, L-R"},
    {6, "Top-Bottom, R-L"},
    {7, "Bottom-Top, R-L"},
};

// Used by IPTCImageRotation through NumberCode. The digit text "2" is parsed to 2 and shown as
// "180", so the stored code and the shown degrees differ.
constexpr NumberText imageRotations[] = {
    {0, "0"},
    {1, "90"},
    {2, "180"},
    {3, "270"},
};

// First-byte codes 0 to 7 for QuantizationMethod; bytes above 7 give empty text.
constexpr NumberText quantizationMethods[] = {
    {0, "Linear Reflectance/Transmittance"},
    {1, "Linear Density"},
    {2, "IPTC Ref B"},
    {3, "Linear Dot Percent"},
    {4, "AP Domestic Analogue"},
    {5, "Compression Method Specific"},
    {6, "Color Space Specific"},
    {7, "Gamma Compensated"},
};

// A first byte of 0 or 1 picks the text; any other byte gives empty text.
constexpr NumberText excursionTolerances[] = {
    {0, "Not Allowed"},
    {1, "Allowed"},
};

// SizeMode codes read from the first byte, 0 or 1.
constexpr NumberText sizeModes[] = {
    {0, "Size Not Known"},
    {1, "Size Known"},
};

// One row per record and dataset pair, kept in record and then dataset order. findIptcDataset
// scans the rows in this order and returns the first row whose pair matches. Rows with the Text,
// Date or Time rule leave both spans empty. FirstByte and NumberCode rows fill only numbers, and
// TextCode rows fill only codes, because iptcDatasetText reads only the span its rule needs.
constexpr IptcDatasetRow datasets[] = {
    {1, 0, "EnvelopeRecordVersion", IptcValueRule::Text, {}, {}},
    {1, 5, "Destination", IptcValueRule::Text, {}, {}},
    {1, 20, "FileFormat", IptcValueRule::FirstByte, fileFormats, {}},
    {1, 22, "FileVersion", IptcValueRule::Text, {}, {}},
    {1, 30, "ServiceIdentifier", IptcValueRule::Text, {}, {}},
    {1, 40, "EnvelopeNumber", IptcValueRule::Text, {}, {}},
    {1, 50, "ProductID", IptcValueRule::Text, {}, {}},
    {1, 60, "EnvelopePriority", IptcValueRule::Text, {}, {}},
    {1, 70, "DateSent", IptcValueRule::Date, {}, {}},
    {1, 80, "TimeSent", IptcValueRule::Time, {}, {}},
    {1, 90, "CodedCharacterSet", IptcValueRule::Text, {}, {}},
    {1, 100, "UniqueObjectName", IptcValueRule::Text, {}, {}},
    {1, 120, "ARMIdentifier", IptcValueRule::Text, {}, {}},
    {1, 122, "ARMVersion", IptcValueRule::Text, {}, {}},
    {2, 0, "ApplicationRecordVersion", IptcValueRule::Text, {}, {}},
    {2, 3, "ObjectTypeReference", IptcValueRule::Text, {}, {}},
    {2, 4, "ObjectAttributeReference", IptcValueRule::Text, {}, {}},
    {2, 5, "ObjectName", IptcValueRule::Text, {}, {}},
    {2, 7, "EditStatus", IptcValueRule::Text, {}, {}},
    {2, 8, "EditorialUpdate", IptcValueRule::Text, {}, {}},
    {2, 10, "Urgency", IptcValueRule::Text, {}, {}},
    {2, 12, "SubjectReference", IptcValueRule::Text, {}, {}},
    {2, 15, "Category", IptcValueRule::Text, {}, {}},
    {2, 20, "SupplementalCategories", IptcValueRule::Text, {}, {}},
    {2, 22, "FixtureIdentifier", IptcValueRule::Text, {}, {}},
    {2, 25, "Keywords", IptcValueRule::Text, {}, {}},
    {2, 26, "ContentLocationCode", IptcValueRule::Text, {}, {}},
    {2, 27, "ContentLocationName", IptcValueRule::Text, {}, {}},
    {2, 30, "ReleaseDate", IptcValueRule::Date, {}, {}},
    {2, 35, "ReleaseTime", IptcValueRule::Time, {}, {}},
    {2, 37, "ExpirationDate", IptcValueRule::Date, {}, {}},
    {2, 38, "ExpirationTime", IptcValueRule::Time, {}, {}},
    {2, 40, "SpecialInstructions", IptcValueRule::Text, {}, {}},
    {2, 42, "ActionAdvised", IptcValueRule::FirstByte, actionsAdvised, {}},
    {2, 45, "ReferenceService", IptcValueRule::Text, {}, {}},
    {2, 47, "ReferenceDate", IptcValueRule::Date, {}, {}},
    {2, 50, "ReferenceNumber", IptcValueRule::Text, {}, {}},
    {2, 55, "DateCreated", IptcValueRule::Date, {}, {}},
    {2, 60, "TimeCreated", IptcValueRule::Time, {}, {}},
    {2, 62, "DigitalCreationDate", IptcValueRule::Text, {}, {}},
    {2, 63, "DigitalCreationTime", IptcValueRule::Time, {}, {}},
    {2, 65, "OriginatingProgram", IptcValueRule::Text, {}, {}},
    {2, 70, "ProgramVersion", IptcValueRule::Text, {}, {}},
    {2, 75, "ObjectCycle", IptcValueRule::TextCode, {}, objectCycles},
    {2, 80, "By-line", IptcValueRule::Text, {}, {}},
    {2, 85, "By-lineTitle", IptcValueRule::Text, {}, {}},
    {2, 90, "City", IptcValueRule::Text, {}, {}},
    {2, 92, "Sub-location", IptcValueRule::Text, {}, {}},
    {2, 95, "Province-State", IptcValueRule::Text, {}, {}},
    {2, 100, "Country-PrimaryLocationCode", IptcValueRule::Text, {}, {}},
    {2, 101, "Country-PrimaryLocationName", IptcValueRule::Text, {}, {}},
    {2, 103, "OriginalTransmissionReference", IptcValueRule::Text, {}, {}},
    {2, 105, "Headline", IptcValueRule::Text, {}, {}},
    {2, 110, "Credit", IptcValueRule::Text, {}, {}},
    {2, 115, "Source", IptcValueRule::Text, {}, {}},
    {2, 116, "CopyrightNotice", IptcValueRule::Text, {}, {}},
    {2, 118, "Contact", IptcValueRule::Text, {}, {}},
    {2, 120, "Caption-Abstract", IptcValueRule::Text, {}, {}},
    {2, 121, "LocalCaption", IptcValueRule::Text, {}, {}},
    {2, 122, "Writer-Editor", IptcValueRule::Text, {}, {}},
    {2, 125, "RasterizedCaption", IptcValueRule::Text, {}, {}},
    {2, 130, "ImageType", IptcValueRule::Text, {}, {}},
    {2, 131, "ImageOrientation", IptcValueRule::TextCode, {}, imageOrientations},
    {2, 135, "LanguageIdentifier", IptcValueRule::Text, {}, {}},
    {2, 150, "AudioType", IptcValueRule::TextCode, {}, audioTypes},
    {2, 151, "AudioSamplingRate", IptcValueRule::Text, {}, {}},
    {2, 152, "AudioSamplingResolution", IptcValueRule::Text, {}, {}},
    {2, 153, "AudioDuration", IptcValueRule::Text, {}, {}},
    {2, 154, "AudioOutcue", IptcValueRule::Text, {}, {}},
    {2, 184, "JobID", IptcValueRule::Text, {}, {}},
    {2, 185, "MasterDocumentID", IptcValueRule::Text, {}, {}},
    {2, 186, "ShortDocumentID", IptcValueRule::Text, {}, {}},
    {2, 187, "UniqueDocumentID", IptcValueRule::Text, {}, {}},
    {2, 188, "OwnerID", IptcValueRule::Text, {}, {}},
    {2, 200, "ObjectPreviewFileFormat", IptcValueRule::FirstByte, fileFormats, {}},
    {2, 201, "ObjectPreviewFileVersion", IptcValueRule::Text, {}, {}},
    {2, 202, "ObjectPreviewData", IptcValueRule::Text, {}, {}},
    {2, 225, "ClassifyState", IptcValueRule::Text, {}, {}},
    {2, 228, "SimilarityIndex", IptcValueRule::Text, {}, {}},
    {2, 230, "DocumentNotes", IptcValueRule::Text, {}, {}},
    {2, 231, "DocumentHistory", IptcValueRule::Text, {}, {}},
    {2, 232, "ExifCameraInfo", IptcValueRule::Text, {}, {}},
    {3, 0, "NewsPhotoVersion", IptcValueRule::Text, {}, {}},
    {3, 10, "IPTCPictureNumber", IptcValueRule::Text, {}, {}},
    {3, 20, "IPTCImageHeight", IptcValueRule::Text, {}, {}},
    {3, 30, "IPTCImageHeight", IptcValueRule::Text, {}, {}},
    {3, 40, "IPTCPixelWidth", IptcValueRule::Text, {}, {}},
    {3, 50, "IPTCPixelHeight", IptcValueRule::Text, {}, {}},
    {3, 55, "SupplementalType", IptcValueRule::FirstByte, supplementalTypes, {}},
    {3, 60, "ColorRepresentation", IptcValueRule::NumberCode, colorRepresentations, {}},
    {3, 64, "InterchangeColorSpace", IptcValueRule::FirstByte, interchangeColorSpaces, {}},
    {3, 65, "ColorSequence", IptcValueRule::Text, {}, {}},
    {3, 66, "ICC_Profile", IptcValueRule::Text, {}, {}},
    {3, 70, "ColorCalibrationMatrix", IptcValueRule::Text, {}, {}},
    {3, 80, "LookupTable", IptcValueRule::Text, {}, {}},
    {3, 84, "NumIndexEntries", IptcValueRule::Text, {}, {}},
    {3, 85, "ColorPalette", IptcValueRule::Text, {}, {}},
    {3, 86, "IPTCBitsPerSample", IptcValueRule::Text, {}, {}},
    {3, 90, "SampleStructure", IptcValueRule::FirstByte, sampleStructures, {}},
    {3, 100, "ScanningDirection", IptcValueRule::FirstByte, scanningDirections, {}},
    {3, 102, "IPTCImageRotation", IptcValueRule::NumberCode, imageRotations, {}},
    {3, 110, "DataCompressionMethod", IptcValueRule::Text, {}, {}},
    {3, 120, "QuantizationMethod", IptcValueRule::FirstByte, quantizationMethods, {}},
    {3, 125, "EndPoints", IptcValueRule::Text, {}, {}},
    {3, 130, "ExcursionTolerance", IptcValueRule::FirstByte, excursionTolerances, {}},
    {3, 135, "BitsPerComponent", IptcValueRule::Text, {}, {}},
    {3, 140, "MaximumDensityRange", IptcValueRule::Text, {}, {}},
    {3, 145, "GammaCompensatedValue", IptcValueRule::Text, {}, {}},
    {7, 10, "SizeMode", IptcValueRule::FirstByte, sizeModes, {}},
    {7, 20, "MaxSubfileSize", IptcValueRule::Text, {}, {}},
    {7, 90, "ObjectSizeAnnounced", IptcValueRule::Text, {}, {}},
    {7, 95, "MaximumObjectSize", IptcValueRule::Text, {}, {}},
    {8, 10, "SubFile", IptcValueRule::Text, {}, {}},
    {9, 10, "ConfirmedObjectSize", IptcValueRule::Text, {}, {}},
};

}  // namespace

// The span covers a constexpr array with static storage, so it and the row pointers taken from it
// stay valid for the whole run.
std::span<const IptcDatasetRow> iptcDatasetTable() { return datasets; }

}  // namespace tagtext
