#pragma once

// Layout shared by KeyedArchiver and KeyedUnarchiver. An archive is one CBOR map:
//   "$archiver": "Zephlot", "$version": 1,
//   "$top": map of the root level's keys,
//   "$objects": array of object records, each a map of "$class" and the object's keys.
// Objects are referenced by index, so an object archived twice is stored once; a record follows
// the records it refers to. Typed values
// that CBOR cannot tell apart carry private tags. Coder keys that start with '$' get one
// more '$' so they never meet the format's own keys.

#include <QCborValue>
#include <QString>

namespace KeyedArchiveFormat
{

inline constexpr char kArchiverName[] = "Zephlot";
inline constexpr int kVersion = 1;

inline constexpr QCborTag kTagObjectRef = QCborTag(23120); // unsigned index into "$objects"
inline constexpr QCborTag kTagInt64 = QCborTag(23121);     // integer written at 64 bits
inline constexpr QCborTag kTagPoint = QCborTag(23122);     // [x, y]
inline constexpr QCborTag kTagSize = QCborTag(23123);      // [width, height]
inline constexpr QCborTag kTagRect = QCborTag(23124);      // [x, y, width, height]
inline constexpr QCborTag kTagValue = QCborTag(23125);     // inline value type: map with "$class"

// Objects, arrays and dictionaries nested deeper than this make a read or a write fail. Each
// level costs stack; the limit leaves room for the deepest plot the readers take (groups 256
// deep, an object and its member list for each, with the layers around them and an
// instrument's labels inside), so that whatever plot opens can be saved in this format too.
inline constexpr int kMaxDepth = 600;

inline QString escapedKey(const QString &key)
{
    return key.startsWith(u'$') ? QLatin1Char('$') + key : key;
}

} // namespace KeyedArchiveFormat
