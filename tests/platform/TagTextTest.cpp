// The kit's texts of metadata tags: the same as FreeImage's own formatting for every
// sound tag, and a plain text without a trap for the values that crash FreeImage's.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/imagekit/decode/TagText.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

template <typename T>
Bytes bytesOf(std::initializer_list<T> values) {
  Bytes out;
  for (T v : values) {
    unsigned char c[sizeof(T)];
    std::memcpy(c, &v, sizeof(T));
    out.insert(out.end(), c, c + sizeof(T));
  }
  return out;
}

std::string ours(int model, unsigned id, int type, const Bytes& b) {
  const unsigned w = tagtext::typeWidth(type);
  return tagtext::format(model, id, type, static_cast<uint32_t>(b.size() / w), b.data(), b.size());
}

// FreeImage's own text of the same tag, for values it handles soundly, as the decoding
// helper (whose C library keeps the C locale) has it.
std::string freeImages(int model, unsigned id, int type, const Bytes& b) {
  FreeImage_Initialise(FALSE);
  const testenv::CLibraryNumbers c("C");
  const unsigned w = tagtext::typeWidth(type);
  FITAG* t = FreeImage_CreateTag();
  FreeImage_SetTagKey(t, "K");
  FreeImage_SetTagID(t, static_cast<WORD>(id));
  FreeImage_SetTagType(t, static_cast<FREE_IMAGE_MDTYPE>(type));
  FreeImage_SetTagCount(t, static_cast<DWORD>(b.size() / w));
  FreeImage_SetTagLength(t, static_cast<DWORD>(b.size()));
  FreeImage_SetTagValue(t, b.data());
  std::string s = FreeImage_TagToString(static_cast<FREE_IMAGE_MDMODEL>(model), t, nullptr);
  FreeImage_DeleteTag(t);
  return s;
}

// Tags FreeImage reads as a fraction, as one byte, or as their first 16-bit number.
const unsigned kFractionTags[] = {0x9102, 0x011A, 0x011B, 0xA20E, 0xA20F, 0x9203, 0x9204, 0x829A,
                                  0x9201, 0x9202, 0x9205, 0x829D, 0x920A, 0x9206, 0x0214};
const unsigned kByteTags[] = {0xA301, 0xA300, 0x9101, 0x9286};
const unsigned kNumberTags[] = {0x0112, 0xA001, 0x0128, 0xA210, 0x0213, 0xA405, 0x9209, 0x9207, 0x9208,
                                0xA217, 0x8822, 0xA401, 0xA402, 0xA403, 0xA406, 0xA407, 0xA408, 0xA409,
                                0xA40A, 0xA40C, 0x8827, 0x0103};

template <size_t N>
bool in(const unsigned (&list)[N], unsigned id) {
  return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

}  // namespace

TEST(TagText, EverySoundTagReadsAsFreeImageWritesIt) {
  std::vector<unsigned> ids(std::begin(kFractionTags), std::end(kFractionTags));
  ids.insert(ids.end(), std::begin(kByteTags), std::end(kByteTags));
  ids.insert(ids.end(), std::begin(kNumberTags), std::end(kNumberTags));
  ids.push_back(0x0002);  // GPS latitude
  ids.push_back(0x0007);  // GPS time
  ids.push_back(0x9000);  // a tag without a reading of its own
  const unsigned short numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 20, 24, 25, 29, 31, 32, 49, 65,
                                    69, 71, 73, 77, 79, 89, 93, 95, 100, 255, 327, 32773, 34925, 65535};
  const std::pair<uint32_t, uint32_t> fractions[] = {{56, 10}, {1, 125}, {10, 1250}, {0, 1}, {1, 1}, {5, 0},
                                                     {0, 0}, {3, 2}, {0xFFFFFFFF, 1}, {28, 10}, {6, 1},
                                                     {0xFFFFFFFD, 1}, {300, 1}, {2, 4}};
  int compared = 0;
  for (int model : {1, 2, 3, 4, 5, 6, 7}) {
    const bool exif = model == 1 || model == 2;
    for (unsigned id : ids) {
      std::vector<std::pair<int, Bytes>> cases;
      if (!exif || in(kNumberTags, id) || (!in(kFractionTags, id) && !in(kByteTags, id))) {
        for (unsigned short n : numbers) {
          cases.push_back({3, bytesOf<uint16_t>({n})});
          cases.push_back({4, bytesOf<uint32_t>({n})});
        }
      }
      if (!exif || in(kFractionTags, id) || (!in(kNumberTags, id) && !in(kByteTags, id))) {
        for (auto [n, d] : fractions) {
          cases.push_back({5, bytesOf<uint32_t>({n, d})});
          cases.push_back({10, bytesOf<int32_t>({int32_t(n), int32_t(d)})});
        }
        cases.push_back({5, bytesOf<uint32_t>({48, 1, 30, 1, 1534, 100})});
        cases.push_back({5, bytesOf<uint32_t>({0, 1, 255, 1, 128, 1, 255, 1, 128, 1, 255, 1})});
      }
      if (!exif || in(kByteTags, id) || (!in(kNumberTags, id) && !in(kFractionTags, id))) {
        cases.push_back({1, {1}});
        cases.push_back({1, {3, 8, 9}});
        cases.push_back({7, {1, 2, 3, 0}});
        cases.push_back({7, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'}});
        cases.push_back({2, {'a', 'b', 0}});
      }
      for (const auto& [type, b] : cases) {
        EXPECT_EQ(ours(model, id, type, b), freeImages(model, id, type, b))
            << "model " << model << " tag " << std::hex << id << " type " << std::dec << type;
        ++compared;
      }
    }
  }
  // Every type in its plain form, with values of every sign.
  Bytes mixed;
  for (int i = 0; i < 48; ++i) mixed.push_back(static_cast<unsigned char>(i * 37 + 200));
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}) {
    for (int model : {1, 4, 6}) {
      EXPECT_EQ(ours(model, 0x9999, type, mixed), freeImages(model, 0x9999, type, mixed)) << "type " << type;
      ++compared;
    }
  }
  EXPECT_GT(compared, 5000);
}

TEST(TagText, ValuesThatTrapFreeImageGiveAPlainText) {
  struct Case {
    int model;
    unsigned id;
    int type;
    Bytes value;
    std::string text;
  };
  const Case cases[] = {
      // INT_MIN / -1 ends FreeImage's formatting with SIGFPE.
      {2, 0x829D, 5, bytesOf<uint32_t>({0x80000000u, 0xFFFFFFFFu}), "F2147483648.0"},
      {2, 0x829A, 10, bytesOf<int32_t>({INT32_MIN, -1}), "2147483648 sec"},
      {2, 0x9204, 10, bytesOf<int32_t>({INT32_MIN, 1}), "-2147483648"},
      {2, 0x9201, 5, bytesOf<uint32_t>({0x80000000u, 0xFFFFFFFFu}), "1/1 sec"},
      // Too short for what the tag should hold: the plain form, nothing read past it.
      {2, 0x829D, 5, {}, "F0.0"},
      {1, 0x0112, 1, {6}, "6"},
      {2, 0x9209, 7, {}, ""},
      {3, 0x0002, 5, bytesOf<uint32_t>({48, 1}), "48/1"},
      {3, 0x0002, 5, bytesOf<uint32_t>({0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1}), "0:0:15723875266995.00"},
      {2, 0x9286, 7, {1, 2, 3}, ""},
  };
  for (const Case& c : cases) {
    const unsigned w = tagtext::typeWidth(c.type);
    EXPECT_EQ(tagtext::format(c.model, c.id, c.type, static_cast<uint32_t>(c.value.size() / w), c.value.data(),
                              c.value.size()),
              c.text)
        << std::hex << c.id;
  }
  // A count larger than the bytes, and an unknown type, read only what is there.
  const Bytes two = bytesOf<uint16_t>({7, 8});
  EXPECT_EQ(tagtext::format(6, 0x200, 3, 1000, two.data(), two.size()), "7 8");
  EXPECT_EQ(tagtext::format(6, 0x200, 99, 5, two.data(), two.size()), std::string("\x07", 1));
  EXPECT_EQ(tagtext::format(1, 0x829D, 5, 1, nullptr, 8), "F0.0");
}

// The program shows the texts the decoding helper makes; made in the program's own process,
// where the C library may write a decimal comma, they are the same.
TEST(TagText, TheTextsAreTheSameWhateverTheCLibrarysLocale) {
  const testenv::CLibraryNumbers french("fr_FR.UTF-8");
  if (!french.installed()) GTEST_SKIP() << "the locale fr_FR.UTF-8 is not installed";
  const struct {
    int model;
    unsigned id;
    int type;
    Bytes value;
    std::string text;
  } cases[] = {
      {2, 0x829D, 5, bytesOf<uint32_t>({2, 1}), "F2.0"},                       // FNumber
      {2, 0x920A, 5, bytesOf<uint32_t>({35, 1}), "35.0 mm"},                   // FocalLength
      {2, 0x9202, 5, bytesOf<uint32_t>({2, 1}), "F2.0"},                       // ApertureValue
      {2, 0x9206, 5, bytesOf<uint32_t>({1234, 1000}), "1.234 meters"},         // SubjectDistance
      {3, 0x0002, 5, bytesOf<uint32_t>({48, 1, 51, 1, 2475, 100}), "48:51:24.75"},  // GPSLatitude
      {6, 0x200, 11, bytesOf<float>({1.5f}), "1.500000"},
      {6, 0x200, 12, bytesOf<double>({-0.25}), "-0.250000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ours(c.model, c.id, c.type, c.value), c.text) << std::hex << c.id;
}
