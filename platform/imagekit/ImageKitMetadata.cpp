// Metadata: EXIF listings, their text rendering, and the file's comment.
#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "platform/TextCodec.h"
#include "platform/imagekit/ImageKit.h"
#include "platform/imagekit/KitInternal.h"
#include "platform/imagekit/decode/DecodeReply.h"
#include "platform/imagekit/decode/DecodeWork.h"
#include "platform/imagekit/decode/TagText.h"

using imagekit::fail;
using imagekit::failNoImage;

namespace {

constexpr int kLastModel = FIMD_CUSTOM;

// The bytes of a text tag up to its first NUL.
QByteArray asciiBytes(FITAG* tag) {
  const char* v = static_cast<const char*>(FreeImage_GetTagValue(tag));
  if (!v) return {};
  const qsizetype len = static_cast<qsizetype>(FreeImage_GetTagLength(tag));
  const qsizetype n = std::find(v, v + len, '\0') - v;
  return QByteArray(v, n);
}

// A rational as stored, "numerator/denominator"; several separated by spaces.
QString rationalText(FITAG* tag) {
  const unsigned count = static_cast<unsigned>(FreeImage_GetTagCount(tag));
  const void* raw = FreeImage_GetTagValue(tag);
  if (!raw || FreeImage_GetTagLength(tag) < count * 8) return {};
  QStringList parts;
  if (FreeImage_GetTagType(tag) == FIDT_RATIONAL) {
    const auto* v = static_cast<const DWORD*>(raw);
    for (unsigned i = 0; i < count; ++i) parts << QStringLiteral("%1/%2").arg(v[2 * i]).arg(v[2 * i + 1]);
  } else {
    const auto* v = static_cast<const LONG*>(raw);
    for (unsigned i = 0; i < count; ++i) parts << QStringLiteral("%1/%2").arg(v[2 * i]).arg(v[2 * i + 1]);
  }
  return parts.join(u' ');
}

// The text of a tag: a text tag's own bytes, else the text the decoding helper made of
// its value (kept beside it), else the same formatting done here, for a tag the helper
// never saw. Never FreeImage's own, which can trap on a hostile value.
QString displayText(FIBITMAP* dib, int model, FITAG* tag) {
  if (FreeImage_GetTagType(tag) == FIDT_ASCII) return codec::decode(asciiBytes(tag));
  const char* key = FreeImage_GetTagKey(tag);
  FITAG* kept = nullptr;
  if (key && FreeImage_GetMetadata(FIMD_CUSTOM, dib, decoder::textKey(model, key).c_str(), &kept) && kept &&
      FreeImage_GetTagType(kept) == FIDT_ASCII)
    return codec::decode(asciiBytes(kept));
  const std::string text =
      tagtext::format(model, FreeImage_GetTagID(tag), FreeImage_GetTagType(tag), FreeImage_GetTagCount(tag),
                      static_cast<const unsigned char*>(FreeImage_GetTagValue(tag)), FreeImage_GetTagLength(tag));
  return codec::decode(QByteArray::fromStdString(text));
}

struct TagRow {
  QString name;
  FITAG* tag;
};

// The tags of one model, by name.
std::vector<TagRow> tagsOf(FIBITMAP* dib, int model) {
  std::vector<TagRow> rows;
  FITAG* tag = nullptr;
  FIMETADATA* md = FreeImage_FindFirstMetadata(static_cast<FREE_IMAGE_MDMODEL>(model), dib, &tag);
  if (!md) return rows;
  do {
    // The kept texts are the kit's own, not the file's.
    if (tag && !(model == FIMD_CUSTOM && decoder::isTextKey(FreeImage_GetTagKey(tag))))
      rows.push_back({QString::fromLatin1(FreeImage_GetTagKey(tag)), tag});
  } while (FreeImage_FindNextMetadata(md, &tag));
  FreeImage_FindCloseMetadata(md);
  return rows;
}

bool isCommentKey(const QString& key, int* number) {
  static const QRegularExpression re(QStringLiteral("^Comment(\\d+)$"));
  if (key.compare(QStringLiteral("Comment"), Qt::CaseInsensitive) == 0) {
    *number = -1;
    return true;
  }
  const auto m = re.match(key);
  if (!m.hasMatch()) return false;
  *number = m.captured(1).toInt();
  return true;
}

}  // namespace


bool Metadata_Get(ImageHandle handle, int model, QStringList& names, QStringList& values,
                  QStringList& descriptions, int& count) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Metadata_Get");
  if (model < 0 || model > kLastModel) return fail("Metadata_Get", QStringLiteral("unknown metadata model %1").arg(model));
  names.clear();
  values.clear();
  descriptions.clear();
  for (const TagRow& r : tagsOf(handle, model)) {
    const FREE_IMAGE_MDTYPE type = FreeImage_GetTagType(r.tag);
    names << r.name;
    values << ((type == FIDT_RATIONAL || type == FIDT_SRATIONAL) ? rationalText(r.tag)
                                                                  : displayText(handle, model, r.tag));
    const char* d = FreeImage_GetTagDescription(r.tag);
    descriptions << (d ? QString::fromLatin1(d) : QString());
  }
  count = static_cast<int>(names.size());
  return true;
}

bool Metadata_Get_EXIF(ImageHandle handle, QString& text, int model) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Metadata_Get_EXIF");
  if (model < 0 || model > kLastModel) return fail("Metadata_Get_EXIF", QStringLiteral("unknown metadata model %1").arg(model));
  QStringList lines;
  for (const TagRow& r : tagsOf(handle, model)) {
    QString value = displayText(handle, model, r.tag).trimmed();
    // One line per tag, and no "=": the text is kept inside the program's own
    // key=value comment, where it must never read as a key.
    for (QChar& c : value) {
      if (c == u'=') c = u'-';
      else if (c == u'\r' || c == u'\n' || c == QChar(0)) c = u' ';
    }
    QString name = r.name;
    name.replace(u'=', u'-');
    lines << name + QStringLiteral(" : ") + value;
  }
  text = lines.join(QStringLiteral("\r\n"));
  return true;
}

bool Metadata_Get_Comments(ImageHandle handle, QString& text) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Metadata_Get_Comments");
  QString primary;
  bool hasPrimary = false;
  std::map<int, QString> numbered;
  for (const TagRow& r : tagsOf(handle, FIMD_COMMENTS)) {
    int number = 0;
    if (!isCommentKey(r.name, &number)) continue;
    const QString value = FreeImage_GetTagType(r.tag) == FIDT_ASCII
                              ? codec::decode(asciiBytes(r.tag))
                              : displayText(handle, FIMD_COMMENTS, r.tag);
    if (number < 0) {
      primary = value;
      hasPrimary = true;
    } else {
      numbered[number] = value;
    }
  }
  if (hasPrimary) {
    text = primary;
  } else {
    QStringList parts;
    for (const auto& [n, v] : numbered) parts << v;
    text = parts.join(QStringLiteral("\r\n"));
  }
  return true;
}

bool Metadata_Set_Comments(ImageHandle handle, const QString& text) {
  imagekit::ensureStarted();
  if (!handle) return failNoImage("Metadata_Set_Comments");
  // Set on the image once its pixels are in place, so that it stays.
  if (!imagekit::ready(handle, "Metadata_Set_Comments")) return false;
  // Earlier comments go, whatever their form, so only this text is written.
  for (const TagRow& r : tagsOf(handle, FIMD_COMMENTS)) {
    int number = 0;
    if (isCommentKey(r.name, &number)) {
      FreeImage_SetMetadata(FIMD_COMMENTS, handle, r.name.toLatin1().constData(), nullptr);
    }
  }
  QString clean = text;
  clean.remove(QChar(0));
  if (!imagekit::setCommentBytes(handle, codec::encode(clean))) {
    return fail("Metadata_Set_Comments", QStringLiteral("cannot store the comment"));
  }
  return true;
}
